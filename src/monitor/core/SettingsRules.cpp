#include "SettingsRules.h"

#include "FormatSettings.h"
#include "IniFunctions.h"
#include "NumberFormat.h"

int32_t ReadIntegerSetting(const std::string& section, const std::string& key,
                           const std::string& def) {
    return StrToIntDef(ReadIniString(section, key, def), StrToIntDef(def, 0));
}

float ReadFloatSetting(const std::string& section, const std::string& key, const std::string& def) {
    // The default texts are written with a point; on a decimal-comma system the stored
    // text may not parse, and then the default's value applies.
    const double fallback = StrToFloatDef(def, 0.0, MachineFormat());
    return static_cast<float>(
        StrToFloatDef(ReadIniString(section, key, def), fallback, UserFormat()));
}

bool ReadFlagUnlessZero(const std::string& section, const std::string& key,
                        const std::string& def) {
    return ReadIniString(section, key, def) != "0";
}

bool ReadFlagIfOne(const std::string& section, const std::string& key, const std::string& def) {
    return ReadIniString(section, key, def) == "1";
}
