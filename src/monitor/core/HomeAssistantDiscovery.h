#pragma once
// Home Assistant's MQTT discovery: retained configuration messages that make the
// frequency, the voltage and the active-trigger text appear as sensors of one device,
// read from the monitor's own topics and shown unavailable while its status is "offline".
#include "MqttSettings.h"

#include <string>
#include <vector>

struct TDiscoveryMessage {
    std::string Topic; // "homeassistant/sensor/<object id>_frequency/config" etc.
    std::string Payload;
};

// The object id the sensors are named by: "Client ID" when set, otherwise the topic
// prefix; characters other than letters, digits, '_' and '-' become '_'.
std::string DiscoveryObjectId(const TMqttSettings& settings);

// The three configuration messages; the device is shown by "Device Name".
std::vector<TDiscoveryMessage> DiscoveryMessages(const TMqttSettings& settings);
