/*
 * Formats doubles through a picture and parses decimal text with a configurable separator.
 * FormatFloat splits the picture with ParsePicture, has RoundedDigits produce the integer and
 * fraction digits rounded to the picture's largest decimal count, then trims leading zeros and
 * optional trailing decimals down to what its '0' placeholders require. TryStrToFloat rewrites the
 * input into the form from_chars reads, TryStrToInt accumulates in 64 bits to catch overflow, and
 * the Def variants return a fall-back on failure.
 */
#include "NumberFormat.h"

#include "FormatSettings.h"
#include "TextTrim.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

struct TPicture {
    std::string Prefix, Suffix;
    int MinIntDigits = 0; // '0' placeholders before the point
    int MinDecimals = 0;  // '0' placeholders after the point
    int MaxDecimals = 0;  // all placeholders after the point
};

bool IsPlaceholder(char c) {
    return c == '0' || c == '#';
}

// "#.000" gives MinIntDigits 0 and MinDecimals = MaxDecimals = 3; "0.##" gives 1, 0 and 2. Text
// before the first and after the last of '0', '#' or '.' becomes prefix and suffix, and a picture
// with none of them is all prefix.
TPicture ParsePicture(std::string_view picture) {
    TPicture p;
    std::size_t first = picture.find_first_of("0#.");
    std::size_t last = picture.find_last_of("0#.");
    if (first == std::string_view::npos) {
        p.Prefix = std::string(picture);
        return p;
    }
    p.Prefix = std::string(picture.substr(0, first));
    p.Suffix = std::string(picture.substr(last + 1));
    bool afterPoint = false;
    for (std::size_t i = first; i <= last; ++i) {
        const char c = picture[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (IsPlaceholder(c)) {
            if (afterPoint) {
                ++p.MaxDecimals;
                // MinDecimals follows the last '0' after the point, so "0.#0" requires two
                // decimals.
                if (c == '0')
                    p.MinDecimals = p.MaxDecimals;
            } else if (c == '0') {
                ++p.MinIntDigits;
            }
        }
    }
    return p;
}

// The magnitude's 15 significant digits rounded half away from zero to `decimals`
// places, split into integer and fraction digits.
void RoundedDigits(double magnitude, int decimals, std::string& intPart, std::string& fraction) {
    // to_chars gives the shortest-path correctly rounded digits without the locale and
    // several times faster than printf; read-outs format a handful of numbers per packet.
    char buf[40];
    // Scientific form with 14 decimals yields 15 significant digits and an exponent, e.g. 2.499
    // gives "2.49900000000000e+00"; one byte is held back for the terminator.
    const auto res =
        std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific, 14);
    *res.ptr = '\0';
    std::string digits;
    digits.reserve(16);
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    // The exponent plus one is where the point falls among the digits: 0 for 0.5, -2 for 0.006.
    int pointPos = std::atoi(p + 1) + 1; // digits before the decimal point
    const int keep = pointPos + decimals;
    // The rounding position lies before the first digit, so the value rounds to zero.
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        // Rounds on the first dropped digit alone: 2.499 to 2 decimals keeps "249", sees '9' and
        // carries to "250". With keep 0, as for 0.006 to 2 decimals, every digit is dropped, the
        // carry finds none and a leading '1' gives 0.01.
        const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (roundUp) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[static_cast<std::size_t>(i)] == '9') {
                    digits[static_cast<std::size_t>(i)] = '0';
                } else {
                    ++digits[static_cast<std::size_t>(i)];
                    break;
                }
            }
            // A carry through all nines adds a digit: 9.996 to 2 decimals becomes "1000" with the
            // point moved one place, printed as 10.00.
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
    }
    // Lay the digits out around the decimal point.
    intPart.clear();
    fraction.clear();
    // Positions past the digits and positions before the first digit pad with '0', so 0.5 with 3
    // decimals gives an empty integer part and "500".
    for (int i = 0; i < pointPos; ++i)
        intPart += i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    for (int i = pointPos; i < pointPos + decimals; ++i)
        fraction += (i >= 0 && i < static_cast<int>(digits.size()))
                        ? digits[static_cast<std::size_t>(i)]
                        : '0';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string FormatFloat(std::string_view picture, double value, const TFormatSettings& fs) {
    // NaN and infinities print fixed words and ignore the picture.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    const TPicture p = ParsePicture(picture);
    std::string intPart, fraction;
    RoundedDigits(std::fabs(value), p.MaxDecimals, intPart, fraction);

    // Leading zeros are dropped, then refilled up to MinIntDigits, so "#.0" prints 0.5 as .5 and
    // "0.0" prints 0.5.
    const std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);
    // isZero is taken before the padding, so -0.001 with "0.00" prints 0.00 without a sign.
    const bool isZero = intPart.empty() && fraction.find_first_not_of('0') == std::string::npos;
    while (static_cast<int>(intPart.size()) < p.MinIntDigits)
        intPart.insert(intPart.begin(), '0');
    // Only optional decimals are trimmed: 2.50 with "0.##" becomes 2.5, and an all-zero optional
    // fraction disappears with its separator.
    while (static_cast<int>(fraction.size()) > p.MinDecimals && !fraction.empty() &&
           fraction.back() == '0')
        fraction.pop_back();

    std::string out = p.Prefix;
    if (value < 0 && !isZero)
        out += '-';
    out += intPart;
    if (!fraction.empty()) {
        out += fs.DecimalSeparator;
        out += fraction;
    }
    out += p.Suffix;
    return out;
}

bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& fs) {
    // With separator ",", " -1,5e3 " becomes "-1.5e3"; a '+' is dropped, and ",5" passes because
    // one mantissa digit on either side is enough.
    text = TrimBlanks(text);
    // Rewrite into the plain form from_chars reads, checking the shape on the way.
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        plain += text[i++];
        ++mantissaDigits;
    }
    const std::string& sep = fs.DecimalSeparator;
    // An empty separator turns off the fractional part, so the text must then be an integer, with
    // or without an exponent.
    if (!sep.empty() && text.substr(i, sep.size()) == sep) {
        plain += '.';
        i += sep.size();
        while (i < text.size() && IsDigit(text[i])) {
            plain += text[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        int exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            plain += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != text.size())
        return false;
    double parsed = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    // from_chars reports values beyond double range as an error, which fails the whole parse.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size())
        return false;
    value = parsed;
    return true;
}

// Only leading blanks are skipped; a trailing blank fails the digit check.
bool TryStrToInt(std::string_view text, int32_t& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    int64_t magnitude = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // Stopping one above INT32_MAX keeps the 64-bit sum from overflowing on long inputs while
        // still letting "-2147483648" through.
        if (magnitude > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    // "2147483648" passes the loop but fails here, because only the negative side reaches that
    // magnitude.
    if (signedValue > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

double StrToFloatDef(std::string_view text, double fallback, const TFormatSettings& fs) {
    double value = 0;
    return TryStrToFloat(text, value, fs) ? value : fallback;
}
