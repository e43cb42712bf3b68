/*
 * Turns one hourly line into a TDataSample. ValidTimeStamp checks the time column by character
 * position, and the commas then cut the rest into columns. A fourth comma decides whether the
 * voltage column is present. ColumnValue reads each column, trying the fast decimal reader first
 * and then a MachineFormat parse.
 */
#include "DataLine.h"
#include "DecimalField.h"
#include "FormatSettings.h"
#include "NumberFormat.h"
#include <cstdint>
#include <cstring>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool TryFastDecimal(std::string_view text, double& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    return ReadDecimalField(p, end, value) && p == end;
}

// The text as a whole as a decimal integer in 0..65535.
bool TimeField(std::string_view text, int& value) {
    // Plain digits are summed directly, with at most three characters, so no overflow. Any other
    // text goes to TryStrToInt, and both results then face the 0..65535 check.
    bool allDigits = true;
    int v = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            allDigits = false;
            break;
        }
        v = v * 10 + (c - '0');
    }
    if (!allDigits) {
        int32_t parsed = 0;
        if (!TryStrToInt(text, parsed))
            return false;
        v = parsed;
    }
    if (v < 0 || v > 65535)
        return false;
    value = v;
    return true;
}

// Byte offsets of the first 13 characters' starts (offset[12] = end of character 12).
// False when the line holds fewer than 12 characters.
bool CharOffsets(std::string_view line, size_t (&offset)[13]) {
    size_t pos = 0;
    for (int i = 0; i < 13; ++i) {
        if (i == 12) {
            offset[i] = pos;
            break;
        }
        if (pos >= line.size())
            return false;
        // Each step skips a lead byte and its 10xxxxxx continuation bytes; for example, "é" (C3
        // A9) takes two bytes. offset[12] needs no 13th character, so 12 characters suffice.
        offset[i] = pos;
        ++pos;
        while (pos < line.size() && (static_cast<unsigned char>(line[pos]) & 0xC0) == 0x80)
            ++pos;
    }
    return true;
}

std::string_view Chars(std::string_view line, const size_t (&offset)[13], int first, int last) {
    // first and last are 1-based and inclusive: characters 10 to 12 span offset[9] to offset[12].
    return line.substr(offset[first - 1], offset[last] - offset[first - 1]);
}

bool ValidTimeStamp(std::string_view line) {
    if (line.size() < 12)
        return false;
    size_t offset[13];
    bool ascii = true;
    for (int i = 0; i < 12; ++i)
        if (static_cast<unsigned char>(line[i]) >= 0x80)
            ascii = false;
    // With the first 12 bytes all ASCII, every character is one byte, so the offsets are simply
    // 0..12.
    if (ascii) {
        for (int i = 0; i < 13; ++i)
            offset[i] = static_cast<size_t>(i);
    } else if (!CharOffsets(line, offset)) {
        return false;
    }
    int hour, minute, second, millisecond;
    if (!TimeField(Chars(line, offset, 1, 2), hour) ||
        !TimeField(Chars(line, offset, 4, 5), minute) ||
        !TimeField(Chars(line, offset, 7, 8), second) ||
        !TimeField(Chars(line, offset, 10, 12), millisecond))
        return false;
    // The milliseconds are bounded only by TimeField's 0..65535.
    return hour <= 23 && minute <= 59 && second <= 59;
}

size_t NextComma(std::string_view line, size_t from) {
    // A start at or past the end finds nothing, so p3 + 1 at the line's end is harmless.
    if (from >= line.size())
        return std::string_view::npos;
    const void* hit = std::memchr(line.data() + from, ',', line.size() - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - line.data())
               : std::string_view::npos;
}

std::string_view Between(std::string_view line, size_t leftComma, size_t rightComma) {
    return line.substr(leftComma + 1, rightComma - leftComma - 1);
}

} // namespace

double ColumnValue(std::string_view text) {
    double value = 0;
    // The fast path takes only "[-]digits[.digits]" filling the whole text; " 50.0" or "5e1" falls
    // through to TryStrToFloat.
    if (TryFastDecimal(text, value))
        return value;
    if (TryStrToFloat(text, value, MachineFormat()))
        return value;
    return 0;
}

bool ParseDataLine(std::string_view line, TDataSample& sample) {
    if (!ValidTimeStamp(line))
        return false;
    const size_t p1 = NextComma(line, 0);
    if (p1 == std::string_view::npos)
        return false;
    const size_t p2 = NextComma(line, p1 + 1);
    if (p2 == std::string_view::npos)
        return false;
    const size_t p3 = NextComma(line, p2 + 1);
    if (p3 == std::string_view::npos)
        return false;
    const size_t p4 = NextComma(line, p3 + 1);

    const double freq = ColumnValue(Between(line, p1, p2));
    // An unreadable frequency also reads as 0 and so rejects the line.
    if (freq == 0)
        return false;
    sample.Freq = freq;
    if (p4 != std::string_view::npos) {
        // With four commas, "12:00:00.000,50.01,230.5,-0.01,0.002" gives 50.01, 230.5, -0.01 and
        // 0.002.
        sample.Volt = ColumnValue(Between(line, p2, p3));
        sample.Delta = ColumnValue(Between(line, p3, p4));
        sample.Rocof = ColumnValue(line.substr(p4 + 1));
    } else {
        // The monitor leaves the voltage out of a reading without one.
        sample.Volt = 0;
        sample.Delta = ColumnValue(Between(line, p2, p3));
        sample.Rocof = ColumnValue(line.substr(p3 + 1));
    }
    return true;
}
