/*
 * Converts between UTC milliseconds since 1970-01-01 and ISO-8601 text of the form
 * YYYY-MM-DDTHH:MM:SS[.fraction]Z. Parsing checks each fixed-width digit field and separator, then
 * checks the date against the month length of that year. It reads at most three fraction digits,
 * turns the date into a day count and adds the time of day. Formatting splits milliseconds into a
 * floored day count and a non-negative remainder, turns the day count back into a civil date, and
 * writes every field zero-padded to a fixed width.
 */
#include "IsoTime.h"

#include <cstdint>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // March is taken as the first month, so the leap day falls at the end of the year; January and
    // February count toward the previous year.
    y -= m <= 2;
    // Floors the 400-year era for negative years too, so yoe below stays in 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: March 1 gives (153*0+2)/5+0 = 0, and January 1 (m+9 = 10) gives
    // (1530+2)/5 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01, so 1970-01-01 gives 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Moves the epoch to 0000-03-01, undoing the offset used in DaysFromCivil.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days counted so far are removed before dividing by 365, which gives the year within the
    // era (0..399).
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March: 0..9 are March to December, and 10 and 11 are January and
    // February of the next year, hence the year bump below.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(int64_t y, unsigned m) {
    static const unsigned Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : Days[m - 1];
}

// Reads count decimal digits at pos; false when the text is too short or a character is no digit.
bool Number(std::string_view text, std::size_t pos, std::size_t count, unsigned& value) {
    if (pos + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

void Append(std::string& out, int64_t value, int width) {
    char digits[20];
    // Fills from the right, zero-padded: value 7 with width 3 gives "007"; extra leading digits
    // are lost.
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

} // namespace

std::optional<THubTimeMs> ParseIsoUtcMs(std::string_view t) {
    unsigned year, month, day, hour, minute, second;
    // The size check comes before the direct index reads of the separators, and it short-circuits
    // them on short text.
    if (!Number(t, 0, 4, year) || t.size() < 20 || t[4] != '-' || !Number(t, 5, 2, month) ||
        t[7] != '-' || !Number(t, 8, 2, day) || t[10] != 'T' || !Number(t, 11, 2, hour) ||
        t[13] != ':' || !Number(t, 14, 2, minute) || t[16] != ':' || !Number(t, 17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    std::size_t pos = 19;
    unsigned ms = 0;
    // t[19] exists because the text has at least 20 characters.
    if (t[pos] == '.') {
        ++pos;
        const std::size_t first = pos;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
            // Only the first three fraction digits count; later ones are read but ignored, so
            // .1679 gives 167.
            if (pos - first < 3)
                ms = ms * 10 + static_cast<unsigned>(t[pos] - '0');
            ++pos;
        }
        if (pos == first)
            return std::nullopt;
        // Scales a short fraction up to milliseconds: .5 gives 5, then 50, then 500.
        for (std::size_t i = pos - first; i < 3; ++i)
            ms *= 10;
    }
    // Without a fraction pos is 19; a single 'Z' must end the text, and anything after it is
    // rejected.
    if (pos + 1 != t.size() || t[pos] != 'Z')
        return std::nullopt;
    const int64_t days = DaysFromCivil(year, month, day);
    // Example: 1970-01-02T00:00:01.5Z gives days 1 and 86400000 + 1000 + 500 = 86401500.
    return ((days * 24 + hour) * 60 + minute) * 60000 + static_cast<int64_t>(second) * 1000 + ms;
}

std::string FormatIsoUtcMs(THubTimeMs ms) {
    // Division truncates toward zero, so a negative ms gives a negative rest; the fix floors the
    // day: -1 gives day -1 and rest 86399999, that is 1969-12-31T23:59:59.999Z.
    int64_t days = ms / 86400000;
    int64_t rest = ms % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    int64_t year;
    unsigned month, day;
    CivilFromDays(days, year, month, day);
    std::string out;
    out.reserve(24);
    Append(out, year, 4);
    out += '-';
    Append(out, month, 2);
    out += '-';
    Append(out, day, 2);
    out += 'T';
    Append(out, rest / 3600000, 2);
    out += ':';
    Append(out, rest / 60000 % 60, 2);
    out += ':';
    Append(out, rest / 1000 % 60, 2);
    out += '.';
    Append(out, rest % 1000, 3);
    out += 'Z';
    return out;
}
