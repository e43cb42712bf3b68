/*
 * Builds Home Assistant discovery messages from the MQTT settings. Each entry of Sensors becomes
 * one config topic whose JSON payload names the sensor, reads its state from the prefix plus the
 * publish topic of its kind, takes its availability from the status topic, and carries one shared
 * device block. DiscoveryObjectId gives the id from which both the unique ids and the topics are
 * built.
 */
#include "HomeAssistantDiscovery.h"

#include "PublishPayload.h"
#include "PublishPort.h"

namespace {

// Only these characters stay as they are in an object id; DiscoveryObjectId turns every other one
// into '_'.
bool IdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

struct TSensor {
    const char* Name;
    const char* Suffix;
    TPublishKind Source;
    const char* ValueTemplate; // nullptr: the payload is the state
    const char* Extra;         // further members, each preceded by ", "
};

// A reading without a voltage renders "None", which the sensor shows as unknown.
const TSensor Sensors[] = {
    {"Frequency", "frequency", TPublishKind::Reading, "{{ value_json.frequency }}",
     R"(, "device_class": "frequency", "unit_of_measurement": "Hz", "state_class": "measurement", "suggested_display_precision": 3)"},
    {"Voltage", "voltage", TPublishKind::Reading, "{{ value_json.voltage | default(none) }}",
     R"(, "device_class": "voltage", "unit_of_measurement": "V", "state_class": "measurement", "suggested_display_precision": 1)"},
    {"Active triggers", "active", TPublishKind::Active, nullptr, R"(, "icon": "mdi:alert")"},
};

} // namespace

std::string DiscoveryObjectId(const TMqttSettings& settings) {
    // Example: Client ID "my site" gives "my_site"; with no Client ID, a prefix "grid/main" gives
    // "grid_main".
    std::string id = settings.ClientId.empty() ? settings.TopicPrefix : settings.ClientId;
    for (char& c : id)
        if (!IdCharacter(c))
            c = '_';
    return id;
}

std::vector<TDiscoveryMessage> DiscoveryMessages(const TMqttSettings& settings) {
    const std::string id = DiscoveryObjectId(settings);
    const std::string prefix = settings.TopicPrefix + "/";
    // One device block shared by every sensor, so they group under a single device identified by
    // the object id.
    const std::string device = R"(, "device": {"identifiers": [)" + JsonString(id) +
                               R"(], "name": )" + JsonString(settings.DeviceName) +
                               R"(, "model": "Ondrix grid monitor"})";
    std::vector<TDiscoveryMessage> messages;
    for (const TSensor& sensor : Sensors) {
        // Example: id "site1" gives unique id "site1_frequency" and topic
        // "homeassistant/sensor/site1_frequency/config".
        const std::string uniqueId = id + "_" + sensor.Suffix;
        std::string payload = R"({"name": )" + JsonString(sensor.Name) + R"(, "unique_id": )" +
                              JsonString(uniqueId) + R"(, "state_topic": )" +
                              JsonString(prefix + PublishTopicName(sensor.Source));
        if (sensor.ValueTemplate)
            payload += R"(, "value_template": )" + JsonString(sensor.ValueTemplate);
        // The status is a JSON object whose "state" says "online" or "offline".
        payload += R"(, "availability_topic": )" + JsonString(prefix + "status") +
                   R"(, "availability_template": "{{ value_json.state }}")"
                   R"(, "payload_available": "online", "payload_not_available": "offline")";
        // Extra starts with ", ", so it follows the last member directly; the device block then
        // closes the object.
        payload += sensor.Extra;
        payload += device + "}";
        messages.push_back({"homeassistant/sensor/" + uniqueId + "/config", std::move(payload)});
    }
    return messages;
}
