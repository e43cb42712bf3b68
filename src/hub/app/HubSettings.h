#pragma once
// The hub's settings file: how to reach the broker (section "Broker", the keys of the
// monitor's MQTT section), the database (section "Database") and which sites to collect
// (section "Hub"). A hub that guessed at a bad value would collect the wrong sites or none,
// quietly, so every bad value stops it with a message that names the key and the fix.
#include "IniFile.h"
#include "MqttClientSettings.h"

#include <stdexcept>
#include <string>
#include <vector>

class EHubSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct THubSettings {
    TMqttClientSettings Broker;
    // A libpq connection string or service name; empty: libpq's environment (PGHOST, ...).
    std::string DatabaseConnection;
    std::string DatabasePasswordFile; // empty: libpq finds its own (PGPASSFILE, ~/.pgpass)
    // Topic filters of the sites' prefixes ("ondrix/+"), without trailing '/'.
    std::vector<std::string> TopicPrefixes{"ondrix/+"};
    std::string ShareGroup; // empty: every hub gets every message
};

// Reads and checks the settings; file names the file in messages. Throws EHubSettingsError.
THubSettings ReadHubSettings(const TIniFile& ini, const std::string& file);
// The file itself: one that is missing or has unreadable lines is refused too.
THubSettings LoadHubSettings(const std::string& file);
