/*
 * Checks that monitor MQTT settings map field by field onto client settings, with a last-will
 * message on the status topic, and that Start rejects a topic prefix holding an MQTT wildcard.
 */
#include "MqttPublisher.h"
#include "MqttPasswordFile.h"

#include <gtest/gtest.h>

// Every connection setting reaches the client, and a monitor that dies leaves "offline"
// on its status topic.
TEST(MqttPublisher, TheMonitorsSettingsBecomeTheClientsWithTheStatusAsWill) {
    TMqttSettings s;
    s.Enabled = true;
    s.Host = "broker.example";
    s.Port = 8883;
    s.TopicPrefix = "site/grid";
    s.ClientId = "meter-1";
    s.Username = "ondrix";
    s.PasswordFile = "/run/credentials/ondrix/mqtt";
    s.UseTLS = true;
    s.CAFile = "/etc/ssl/site-ca.pem";
    s.KeepAliveSeconds = 7;
    s.ReadingsEvery = 6;

    TMqttClientSettings expected;
    expected.Host = "broker.example";
    expected.Port = 8883;
    expected.ClientId = "meter-1";
    expected.Username = "ondrix";
    expected.PasswordFile = "/run/credentials/ondrix/mqtt";
    expected.UseTLS = true;
    expected.CAFile = "/etc/ssl/site-ca.pem";
    expected.KeepAliveSeconds = 7;
    // The will topic is the prefix with /status appended, and its payload carries the run id given
    // as the second argument.
    expected.WillTopic = "site/grid/status";
    expected.WillPayload = R"({"state": "offline", "run": "0123456789abcdef"})";
    expected.SettingsSection = "MQTT";
    EXPECT_EQ(MqttClientSettingsOf(s, "0123456789abcdef"), expected);
}

// An empty TMqttSettings must map to the same host, port and keep-alive as default client
// settings.
TEST(MqttPublisher, DefaultsAgreeWithTheClientLibrarys) {
    const TMqttClientSettings mapped = MqttClientSettingsOf(TMqttSettings{}, "run");
    const TMqttClientSettings library;
    EXPECT_EQ(mapped.Host, library.Host);
    EXPECT_EQ(mapped.Port, library.Port);
    EXPECT_EQ(mapped.KeepAliveSeconds, library.KeepAliveSeconds);
}

TEST(MqttPublisher, AWildcardPrefixIsRefusedBeforeAnyConnection) {
    TMqttSettings s;
    s.TopicPrefix = "site/+/grid";
    // Construction accepts the bad prefix; the refusal comes only from Start.
    TMqttPublisher publisher(s, "run");
    try {
        publisher.Start();
        FAIL() << "started";
    } catch (const EMqttSetupError& e) {
        EXPECT_NE(std::string(e.what()).find("contains '+' or '#'"), std::string::npos) << e.what();
    }
}
