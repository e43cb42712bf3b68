#pragma once
// How to reach a broker: what a program reads from its settings file and hands to
// TMqttClient. Nothing here says what is published.
#include <cstdint>
#include <string>

struct TMqttClientSettings {
    static constexpr int32_t MinKeepAliveSeconds = 5; // libmosquitto refuses less

    std::string Host = "localhost";
    int32_t Port = 1883;
    std::string ClientId;     // empty: the library makes one up
    std::string Username;     // empty: no user name, no password
    std::string PasswordFile; // empty: no password; read again at every connection attempt
    bool UseTLS = false;
    std::string CAFile; // empty: the system's certificate folder
    // A link that stays silent this long is pinged; one that still does not answer a
    // keep-alive later is given up. So a frozen link is found within two keep-alives.
    int32_t KeepAliveSeconds = 10;
    // The message the broker sends for us when the link dies (empty topic: none).
    std::string WillTopic;
    std::string WillPayload;
    // Where the keys above live in the settings file, for messages that tell the user
    // what to fix.
    std::string SettingsSection = "MQTT";

    bool operator==(const TMqttClientSettings&) const = default;
};
