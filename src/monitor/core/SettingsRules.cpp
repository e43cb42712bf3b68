/*
 * Converts single keys of the settings file from text. The first four helpers work on a file that
 * has already been parsed and return def when the key is missing. The Read helpers parse the file
 * again on every call and take their default as text.
 */
#include "SettingsRules.h"

#include "FormatSettings.h"
#include "IniFunctions.h"
#include "NumberFormat.h"

namespace {

TIniFile SettingsFileNow() {
    return LoadIniFile(GetIniFileName());
}

} // namespace

int32_t IntegerSetting(const TIniFile& ini, const std::string& section, const std::string& key,
                       int32_t def) {
    const auto text = ini.Get(section, key);
    return text ? StrToIntDef(*text, def) : def;
}

float FloatSetting(const TIniFile& ini, const std::string& section, const std::string& key,
                   float def) {
    const auto text = ini.Get(section, key);
    return text ? static_cast<float>(StrToFloatDef(*text, def, UserFormat())) : def;
}

bool FlagUnlessZero(const TIniFile& ini, const std::string& section, const std::string& key,
                    bool def) {
    const auto text = ini.Get(section, key);
    return text ? *text != "0" : def;
}

bool FlagIfOne(const TIniFile& ini, const std::string& section, const std::string& key, bool def) {
    const auto text = ini.Get(section, key);
    return text ? *text == "1" : def;
}

bool ReadFlagUnlessZero(const std::string& section, const std::string& key,
                        const std::string& def) {
    // The default text becomes a bool by the same rule as the key, so "0" gives false and any
    // other text gives true.
    return FlagUnlessZero(SettingsFileNow(), section, key, def != "0");
}

bool ReadFlagIfOne(const std::string& section, const std::string& key, const std::string& def) {
    return FlagIfOne(SettingsFileNow(), section, key, def == "1");
}
