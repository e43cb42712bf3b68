#pragma once
// Number pictures and number parsing.
#include <cstdint>
#include <string>
#include <string_view>

// Formats value with a picture such as "#.000", "0.0", "##" or "0.##":
// '0' always prints a digit, '#' prints a digit only where the number has one,
// the first '.' marks the decimal separator (printed as fs.DecimalSeparator).
// Rounds half away from zero on the value's 15-significant-digit decimal form;
// a value that rounds to zero never prints a minus sign.
struct TFormatSettings;
std::string FormatFloat(std::string_view picture, double value, const TFormatSettings& fs);

// The whole text as a decimal number with fs.DecimalSeparator (sign and exponent allowed,
// surrounding blanks ignored). Returns false for anything else, including empty text.
bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& fs);

// The whole text as a signed 32-bit decimal integer (leading blanks and a sign allowed).
bool TryStrToInt(std::string_view text, int32_t& value);

// Conversions with a fall-back for settings read from a file.
int32_t StrToIntDef(std::string_view text, int32_t fallback);
double StrToFloatDef(std::string_view text, double fallback, const TFormatSettings& fs);
