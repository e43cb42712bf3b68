#pragma once
// The conversion rules of the monitor's settings file. Every value is read as text and
// converted here; a value that is missing or does not convert gives the default.
// The settings dialog reads with the same rules, so it shows what the monitor uses.
#include "IniFile.h"

#include <cstdint>
#include <string>

// --- on a settings file already read (one parse for a whole load) -------------------------
// The whole text as a signed decimal integer (leading blanks and a sign allowed);
// anything else ("50.0", "", "12abc") gives def.
int32_t IntegerSetting(const TIniFile& ini, const std::string& section, const std::string& key,
                       int32_t def);
// The whole text as a decimal number in the user's format (exponent allowed), held at
// single precision; anything else gives def.
float FloatSetting(const TIniFile& ini, const std::string& section, const std::string& key,
                   float def);
// True unless the text is exactly "0"; def when the key is missing.
bool FlagUnlessZero(const TIniFile& ini, const std::string& section, const std::string& key,
                    bool def);
// True only when the text is exactly "1"; def when the key is missing.
bool FlagIfOne(const TIniFile& ini, const std::string& section, const std::string& key, bool def);

// --- on the settings file as it is now, with the default as its text --------------------
bool ReadFlagUnlessZero(const std::string& section, const std::string& key, const std::string& def);
bool ReadFlagIfOne(const std::string& section, const std::string& key, const std::string& def);
