/*
 * Parses the daily run time "H:M" and reads the stored one from the "Stats" settings. A stored
 * value that does not parse falls back to 00:05.
 */
#include "RunTime.h"
#include "IniFunctions.h"
#include "NumberFormat.h"
#include "TextTrim.h"
#include <cstdint>

bool ParseRunTime(std::string_view text, TRunTime& runTime) {
    text = TrimBlanksAndControls(text);
    const std::size_t colon = text.find(':');
    // Exactly one colon is allowed, so "07:30:00" finds a second colon and is refused.
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos)
        return false;
    int32_t hour = 0;
    int32_t minute = 0;
    if (!TryStrToInt(text.substr(0, colon), hour) || !TryStrToInt(text.substr(colon + 1), minute))
        return false;
    // Ranges are checked after parsing: "24:00" and "12:60" parse as integers but fail here.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    runTime.Hour = hour;
    runTime.Minute = minute;
    return true;
}

std::string StoredRunTimeText() {
    return ReadIniString("Stats", "run time", "00:05");
}

TRunTime StoredRunTime() {
    TRunTime runTime;
    // An unparsable stored text gives the default TRunTime, 00:05.
    if (!ParseRunTime(StoredRunTimeText(), runTime))
        runTime = TRunTime{};
    return runTime;
}
