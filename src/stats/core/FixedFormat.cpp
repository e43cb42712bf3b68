/*
 * Formats a double as fixed-point text with std::to_chars, which does not use the C locale, then
 * puts the settings' decimal separator in place of the '.'. NaN and the infinities become "nan",
 * "inf" and "-inf".
 */
#include "FixedFormat.h"
#include "FormatSettings.h"
#include <charconv>
#include <cmath>

std::string FormatFixed(double value, int decimals, const TFormatSettings& fs) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    // Largest double in fixed notation: 309 digits, sign, point and the decimals.
    char buf[400];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text(buf, res.ptr);
    // With 0 decimals to_chars writes no point, so there is nothing to replace.
    const auto point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, fs.DecimalSeparator);
    return text;
}
