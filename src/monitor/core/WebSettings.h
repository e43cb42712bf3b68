#pragma once
// Section "Web" of the settings file: the monitor's own web view. Serving is on only when
// "Enabled" is exactly "1"; with the section absent nothing is served.
#include "IniFile.h"

#include <cstdint>
#include <string>

// The defaults are those of the key table (SettingsKeys.h).
struct TWebSettings {
    TWebSettings(); // the section absent: the defaults, serving off

    bool Enabled{};
    std::string ListenAddress;
    int32_t Port{};
    std::string TokenFile; // empty: no token, which only a loopback address accepts
    int32_t MaxClients{};  // WebSocket clients at once

    bool operator==(const TWebSettings&) const = default;
};

// Reads the section from the settings file as it is now, or from ini. Out-of-range "Port"
// and "Max Clients" fall back to their defaults.
TWebSettings ReadWebSettings();
TWebSettings ReadWebSettings(const TIniFile& ini);
