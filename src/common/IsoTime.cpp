/*
 * Converts between ISO-8601 UTC text and milliseconds since 1970 by going through the shared date
 * type's day count. Parsing checks a fixed layout, field ranges and a 'Z' at the end. Formatting
 * decodes the fields and writes each one at a fixed width.
 */
#include "IsoTime.h"

#include <cstdint>

namespace {

// The days of 1970-01-01 in the shared date-time type.
constexpr int64_t UnixEpochDay = 25569;

bool Number(std::string_view text, std::size_t pos, std::size_t count, unsigned& value) {
    // The length check comes before any indexing, so short text fails without reading past its
    // end.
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
    // Writes exactly width digits, the low ones, zero-padded from the right: 7 with width 3 gives
    // "007".
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

} // namespace

std::optional<int64_t> ParseIsoUtcMs(std::string_view t) {
    unsigned year, month, day, hour, minute, second;
    // Reading the year first and then requiring at least 20 characters makes every fixed index up
    // to 19 valid.
    if (!Number(t, 0, 4, year) || t.size() < 20 || t[4] != '-' || !Number(t, 5, 2, month) ||
        t[7] != '-' || !Number(t, 8, 2, day) || t[10] != 'T' || !Number(t, 11, 2, hour) ||
        t[13] != ':' || !Number(t, 14, 2, minute) || t[16] != ':' || !Number(t, 17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 ||
        day > static_cast<unsigned>(DaysInMonth(static_cast<int>(year), static_cast<int>(month))) ||
        hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::size_t pos = 19;
    unsigned ms = 0;
    if (t[pos] == '.') {
        ++pos;
        const std::size_t first = pos;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
            // Only the first three fraction digits count, and short fractions are scaled up: ".5"
            // gives 500 ms, ".1234" gives 123.
            if (pos - first < 3)
                ms = ms * 10 + static_cast<unsigned>(t[pos] - '0');
            ++pos;
        }
        if (pos == first)
            return std::nullopt;
        for (std::size_t i = pos - first; i < 3; ++i)
            ms *= 10;
    }
    // 'Z' must be the last character, so offsets such as "+01:00" and any trailing text are
    // rejected. "1970-01-01T00:00:01.5Z" gives 1500.
    if (pos + 1 != t.size() || t[pos] != 'Z')
        return std::nullopt;
    const auto days = static_cast<int64_t>(EncodeDate(
                          static_cast<int>(year), static_cast<int>(month), static_cast<int>(day))) -
                      UnixEpochDay;
    return ((days * 24 + hour) * 60 + minute) * 60000 + static_cast<int64_t>(second) * 1000 + ms;
}

void AppendIsoUtc(std::string& out, TDateTime utc) {
    const TDateTimeFields f = DecodeDateTime(utc);
    Append(out, f.Year, 4);
    out += '-';
    Append(out, f.Month, 2);
    out += '-';
    Append(out, f.Day, 2);
    out += 'T';
    Append(out, f.Hour, 2);
    out += ':';
    Append(out, f.Minute, 2);
    out += ':';
    Append(out, f.Second, 2);
    out += '.';
    Append(out, f.Millisecond, 3);
    out += 'Z';
}

std::string FormatIsoUtcMs(int64_t ms) {
    std::string out;
    out.reserve(24);
    AppendIsoUtc(out, UnixMsToDateTime(ms));
    return out;
}
