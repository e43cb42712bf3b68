#pragma once
// Section "MQTT" of the settings file. Publishing is on only when "Enabled" is exactly
// "1"; with the section absent nothing changes.
#include "IniFile.h"

#include <cstdint>
#include <string>

// The defaults are those of the key table (SettingsKeys.h).
struct TMqttSettings {
    TMqttSettings(); // the section absent: the defaults, publishing off

    bool Enabled{};
    std::string Host;
    int32_t Port{};
    std::string TopicPrefix; // without a trailing '/'
    std::string ClientId;    // empty: the library makes one up
    std::string Username;
    std::string PasswordFile; // empty: no password
    bool UseTLS{};
    std::string CAFile; // empty: the system's certificate folder
    int32_t ReadingsEvery{};
    int32_t KeepAliveSeconds{};    // a frozen link is found within two of these
    bool HomeAssistantDiscovery{}; // retained sensor configurations for Home Assistant
    // Above 0: readings go out together, one PREFIX/readings message per this many seconds,
    // instead of one PREFIX/reading message each.
    int32_t ReadingsBatchSeconds{};
    int32_t BackfillRate{}; // readings per second at most when sending a range again
    // What the status says of the site, and where a backfill finds its hourly files:
    // section "Comnames" and "Data Directory" and "Use UTC" of section "General".
    std::string DeviceName;
    std::string Location;
    std::string Company;
    std::string RecordNameSuffix; // TComNames::RecordNameSuffix
    std::string DataDirectory;
    bool UseUTC{};

    bool operator==(const TMqttSettings&) const = default;
};

// Reads the section from the settings file as it is now, or from ini. The default prefix is
// "ondrix/" followed by "Device Name" of section "Comnames", with the topic wildcards '+' and '#'
// (and NUL) replaced by '_' so the default name "Ondrix #1" still gives a topic a broker accepts.
// Out-of-range "Port", "Readings Every", "Keep Alive", "Readings Batch Seconds" and "Backfill
// Rate" fall back to their defaults.
TMqttSettings ReadMqttSettings();
TMqttSettings ReadMqttSettings(const TIniFile& ini);

// The prefix used when the section names none: "ondrix/" and the device name made safe.
std::string DefaultTopicPrefix(const std::string& deviceName);

// The prefix as topics are built from it: without its trailing '/'s.
std::string TopicPrefixWithoutSlashes(std::string prefix);

// Empty when the prefix can name topics to publish to; otherwise why not.
std::string TopicPrefixProblem(const std::string& prefix);
