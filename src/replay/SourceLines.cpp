/*
 * Turns single lines of each source kind into readings by checking separators at fixed offsets and
 * reading fixed-width digit runs. Hourly lines give only a time of day, which is added to the
 * midnight taken from the file's name; CSV lines give a full ISO-8601 UTC stamp; playback lines
 * give only a frequency. Days become milliseconds through EncodeDate scaled by MsPerDay, so hourly
 * and CSV stamps share one millisecond axis.
 */
#include "SourceLines.h"

#include "DataLine.h"
#include "DateTime.h"
#include "FormatSettings.h"
#include "NumberFormat.h"
#include "TextTrim.h"

#include <cmath>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// count digits at text[pos..] as a number; false unless all are digits.
bool Digits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
    // A run that would reach past the end of the text fails before any character is read.
    if (pos + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!IsDigit(text[i]))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// EncodeDate gives a day number; scaling by MsPerDay and rounding gives that midnight in whole
// milliseconds.
int64_t DayMs(int year, int month, int day) {
    return std::llround(EncodeDate(year, month, day) * MsPerDay);
}

bool ValidDate(int year, int month, int day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

} // namespace

bool ParseHourlyLine(std::string_view line, int64_t fileDayMs, TReplayReading& reading) {
    int hour, minute, second, ms;
    // The time stamp is checked by position before the line is parsed: "13:05:09.250,50.01"
    // passes, while a one-digit hour or a second of 60 fails.
    if (line.size() < 13 || line[2] != ':' || line[5] != ':' || line[8] != '.' || line[12] != ',' ||
        !Digits(line, 0, 2, hour) || !Digits(line, 3, 2, minute) || !Digits(line, 6, 2, second) ||
        !Digits(line, 9, 3, ms) || hour > 23 || minute > 59 || second > 59)
        return false;
    TDataSample sample;
    // ParseDataLine reads the whole line again for the frequency and voltage columns; the checks
    // above guard only the time stamp.
    if (!ParseDataLine(line, sample))
        return false;
    // For "13:05:09.250" the offset is (13*60+5)*60+9 = 47109 s, so TimeMs is fileDayMs +
    // 47109250.
    reading.TimeMs = fileDayMs + ((hour * 60 + minute) * 60 + second) * int64_t{1000} + ms;
    reading.Freq = static_cast<float>(sample.Freq);
    // A voltage that is not positive is stored as 0.
    reading.Volt = sample.Volt > 0 ? static_cast<float>(sample.Volt) : 0.0f;
    // The fields are written before this check, so a false return can leave reading changed.
    return std::isfinite(reading.Freq) && std::isfinite(reading.Volt);
}

bool ParseIsoUtcMs(std::string_view text, int64_t& ms) {
    text = TrimBlanks(text);
    int year, month, day, hour, minute, second;
    // DaysInMonth bounds the day for its month and year; the time of day has the same limits as
    // hourly lines.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':' ||
        !Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
        !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) ||
        !Digits(text, 17, 2, second) || !ValidDate(year, month, day) || hour > 23 || minute > 59 ||
        second > 59)
        return false;
    std::size_t pos = 19;
    double fraction = 0;
    // A fraction may follow '.' or ',' and needs at least one digit, so "12:00:00." fails;
    // ".12345" adds 0.12345 s, which rounds to 123 ms.
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        double scale = 0.1;
        const std::size_t first = pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == first)
            return false;
    }
    // Trailing blanks were trimmed at the start, so what remains must be empty or one of the UTC
    // forms; any other offset makes the line fail instead of being converted.
    const std::string_view zone = text.substr(pos);
    if (!zone.empty() && zone != "Z" && zone != "z" && zone != "+00:00" && zone != "+0000" &&
        zone != "+00")
        return false;
    ms = DayMs(year, month, day) + ((hour * 60 + minute) * 60 + second) * int64_t{1000} +
         std::llround(fraction * 1000.0);
    return true;
}

bool ParseCsvLine(std::string_view line, TReplayReading& reading) {
    // The line splits at its first comma: the time is before it, and the trimmed rest is the
    // frequency, read with MachineFormat rather than the user's format that playback lines use.
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return false;
    int64_t ms = 0;
    if (!ParseIsoUtcMs(line.substr(0, comma), ms))
        return false;
    double freq = 0;
    if (!TryStrToFloat(TrimBlanks(line.substr(comma + 1)), freq, MachineFormat()))
        return false;
    reading.TimeMs = ms;
    reading.Freq = static_cast<float>(freq);
    // A CSV line carries no voltage, so it is stored as 0.
    reading.Volt = 0;
    return std::isfinite(reading.Freq);
}

bool ParsePlaybackLine(std::string_view line, float& freq) {
    double value = 0;
    if (!TryStrToFloat(line, value, UserFormat()))
        return false;
    freq = static_cast<float>(value);
    return std::isfinite(freq) && freq != 0;
}

bool ParseHourlyFileName(std::string_view name, int64_t& dayMs, int& hour) {
    int yy, month, day, minutes;
    // Only minute "00" is accepted and the year is taken as 2000+yy, so names cover 2000 to 2099;
    // hour can be written even when the name fails.
    if (name.size() < 12 || name[6] != ',' || name[11] != ',' || !Digits(name, 0, 2, yy) ||
        !Digits(name, 2, 2, month) || !Digits(name, 4, 2, day) || !Digits(name, 7, 2, hour) ||
        !Digits(name, 9, 2, minutes) || minutes != 0 || hour > 23 ||
        !ValidDate(2000 + yy, month, day))
        return false;
    dayMs = DayMs(2000 + yy, month, day);
    return true;
}
