/*
 * Formats a stored reading as the line of its hourly file: the UTC time of day, then the number
 * texts joined by commas, with the voltage column only when voltage is not empty.
 */
#include "ReadingLineText.h"

#include <cstdio>

std::string UtcTimeOfDayText(THubTimeMs timeMs) {
    constexpr THubTimeMs DayMs = 86400000;
    // The double modulo keeps times before 1970 inside the day: -1 ms gives 86399999, printed as
    // 23:59:59.999.
    const THubTimeMs ms = ((timeMs % DayMs) + DayMs) % DayMs;
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d.%03d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms % 1000));
    return text;
}

std::string ReadingLineText(THubTimeMs timeMs, const std::string& frequency,
                            const std::string& voltage, const std::string& delta,
                            const std::string& rocof) {
    std::string line = UtcTimeOfDayText(timeMs) + "," + frequency;
    if (!voltage.empty())
        line += "," + voltage;
    return line + "," + delta + "," + rocof;
}
