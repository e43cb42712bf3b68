#pragma once
// The conversion rules of the monitor's settings file. Every value is read as text with
// its default text and converted here; a value that does not convert gives the default.
// The settings dialog reads with the same rules, so it shows what the monitor uses.
#include <cstdint>
#include <string>

// The whole text as a signed decimal integer (leading blanks and a sign allowed);
// anything else ("50.0", "", "12abc") gives the default.
int32_t ReadIntegerSetting(const std::string& section, const std::string& key,
                           const std::string& def);
// The whole text as a decimal number in the user's format (exponent allowed), held at
// single precision; anything else gives the default.
float ReadFloatSetting(const std::string& section, const std::string& key, const std::string& def);
// True unless the text is exactly "0".
bool ReadFlagUnlessZero(const std::string& section, const std::string& key, const std::string& def);
// True only when the text is exactly "1".
bool ReadFlagIfOne(const std::string& section, const std::string& key, const std::string& def);
