/*
 * Checks the Home Assistant discovery messages built from MQTT settings. DiscoveryObjectId picks
 * the object id. DiscoveryMessages returns three sensor configs whose topics and unique ids carry
 * that id, and whose state and availability topics sit under the topic prefix.
 */
#include "HomeAssistantDiscovery.h"

#include <gtest/gtest.h>

namespace {

// The device name contains quotes, so the test checks how the payload escapes them.
TMqttSettings Site() {
    TMqttSettings s;
    s.Enabled = true;
    s.HomeAssistantDiscovery = true;
    s.TopicPrefix = "site/grid";
    s.ClientId = "meter-1";
    s.DeviceName = "Shed \"A\"";
    return s;
}

} // namespace

// An empty client id falls back to the prefix. In the cases shown, a slash, a space, a dot and an
// at sign each become an underscore, while a hyphen and an underscore stay as they are.
TEST(HomeAssistantDiscoveryTest, ObjectIdIsTheClientIdOrThePrefixMadeSafe) {
    struct {
        const char* clientId;
        const char* prefix;
        const char* id;
    } cases[] = {
        {"meter-1", "site/grid", "meter-1"},
        {"", "site/grid", "site_grid"},
        {"", "ondrix/Ondrix _1", "ondrix_Ondrix__1"},
        {"grid.meter@shed", "x", "grid_meter_shed"},
    };
    for (const auto& c : cases) {
        TMqttSettings s = Site();
        s.ClientId = c.clientId;
        s.TopicPrefix = c.prefix;
        EXPECT_EQ(DiscoveryObjectId(s), c.id) << c.clientId << " " << c.prefix;
    }
}

TEST(HomeAssistantDiscoveryTest, ThreeSensorsOfOneDeviceReadTheMonitorsOwnTopics) {
    const std::vector<TDiscoveryMessage> messages = DiscoveryMessages(Site());
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Topic, "homeassistant/sensor/meter-1_frequency/config");
    EXPECT_EQ(messages[1].Topic, "homeassistant/sensor/meter-1_voltage/config");
    EXPECT_EQ(messages[2].Topic, "homeassistant/sensor/meter-1_active/config");
    // The same device block closes all three payloads, and its name shows the inner quotes escaped
    // with backslashes.
    const std::string device = R"("device": {"identifiers": ["meter-1"], "name": "Shed \"A\"", )"
                               R"("model": "Ondrix grid monitor"})";
    // Availability is read from the state field of a JSON message on the prefix's status topic.
    const std::string availability =
        R"("availability_topic": "site/grid/status", )"
        R"("availability_template": "{{ value_json.state }}", "payload_available": "online", )"
        R"("payload_not_available": "offline")";
    EXPECT_EQ(messages[0].Payload,
              R"({"name": "Frequency", "unique_id": "meter-1_frequency", )"
              R"("state_topic": "site/grid/reading", "value_template": )"
              R"("{{ value_json.frequency }}", )" +
                  availability +
                  R"(, "device_class": "frequency", "unit_of_measurement": "Hz", )"
                  R"("state_class": "measurement", "suggested_display_precision": 3, )" +
                  device + "}");
    // A reading without a voltage leaves the voltage unknown.
    EXPECT_NE(
        messages[1].Payload.find(R"("value_template": "{{ value_json.voltage | default(none) }}")"),
        std::string::npos);
    EXPECT_NE(messages[1].Payload.find(R"("unit_of_measurement": "V")"), std::string::npos);
    // The active-trigger text is the state itself.
    EXPECT_NE(messages[2].Payload.find(R"("state_topic": "site/grid/active")"), std::string::npos);
    // The active sensor has no value template, so the whole payload on its state topic becomes the
    // state.
    EXPECT_EQ(messages[2].Payload.find("value_template"), std::string::npos);
    for (const TDiscoveryMessage& m : messages)
        EXPECT_NE(m.Payload.find(availability), std::string::npos) << m.Topic;
}
