/*
 * Turns a date-time into text by walking the picture from left to right. Quoted text is copied
 * without its quotes, and ':' and '/' become the separators from the given settings. Each run of
 * one letter, in any case, is consumed whole: y, m, d, h, n, s and z runs become the matching
 * decoded field, and any other run is copied as it stands. For example, "dd/mm/yyyy hh:nn" at 5
 * March 2024 09:07 with machine settings gives "05/03/2024 09:07".
 */
#include "DateTimeFormat.h"

#include "FormatSettings.h"

#include <cctype>

namespace {

// Pads with zeros up to minDigits, counting digits only, with the sign in front: -5 with 2 gives
// "-05", and 123 with 2 gives "123".
void AppendNumber(std::string& out, int value, int minDigits) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0)
        out += '-';
    for (int i = static_cast<int>(digits.size()); i < minDigits; ++i)
        out += '0';
    out += digits;
}

// Length of the run of the same letter (ignoring case) starting at pos.
std::size_t RunLength(std::string_view picture, std::size_t pos) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(picture[pos])));
    std::size_t end = pos;
    while (end < picture.size() && std::tolower(static_cast<unsigned char>(picture[end])) == c)
        ++end;
    return end - pos;
}

} // namespace

std::string FormatDateTime(std::string_view picture, TDateTime t, const TFormatSettings& fs) {
    const TDateTimeFields f = DecodeDateTime(t);
    std::string out;
    out.reserve(picture.size() + 8);
    std::size_t i = 0;
    while (i < picture.size()) {
        const char raw = picture[i];
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        // A single or double quote copies everything up to the next identical quote; with no
        // closing quote the rest of the picture is copied and the loop ends, so "'at" gives "at".
        if (raw == '"' || raw == '\'') {
            const std::size_t close = picture.find(raw, i + 1);
            const std::size_t end = close == std::string_view::npos ? picture.size() : close;
            out.append(picture.substr(i + 1, end - i - 1));
            i = end == picture.size() ? end : end + 1;
            continue;
        }
        if (raw == ':') {
            out += fs.TimeSeparator;
            ++i;
            continue;
        }
        if (raw == '/') {
            out += fs.DateSeparator;
            ++i;
            continue;
        }
        // The whole run is consumed at once, so "yyyyy" prints one four-digit year and "mmm" one
        // two-digit month.
        const std::size_t run = RunLength(picture, i);
        switch (c) {
        case 'y':
            // Three or more y's give the full year padded to four digits; one or two give its last
            // two digits, so 2024 with "yy" gives "24".
            if (run >= 3)
                AppendNumber(out, f.Year, 4);
            else
                AppendNumber(out, f.Year % 100, 2);
            break;
        case 'm':
            AppendNumber(out, f.Month, run >= 2 ? 2 : 1);
            break;
        case 'd':
            AppendNumber(out, f.Day, run >= 2 ? 2 : 1);
            break;
        case 'h':
            AppendNumber(out, f.Hour, run >= 2 ? 2 : 1);
            break;
        case 'n':
            AppendNumber(out, f.Minute, run >= 2 ? 2 : 1);
            break;
        case 's':
            AppendNumber(out, f.Second, run >= 2 ? 2 : 1);
            break;
        case 'z':
            // Three or more z's pad to three digits, fewer print unpadded: 7 ms gives "007" or
            // "7".
            AppendNumber(out, f.Millisecond, run >= 3 ? 3 : 1);
            break;
        default:
            out.append(picture.substr(i, run));
            break;
        }
        i += run;
    }
    return out;
}
