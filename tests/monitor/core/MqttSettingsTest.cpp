/*
 * Checks ReadMqttSettings and TopicPrefixProblem against ini text written to a temporary file. The
 * fixture points the ini file name at its own temporary folder before each test and undoes it
 * after, so every read sees only what Write put there. Each Write replaces the whole file. The
 * cases cover when publishing is switched on, the defaults, every key, fallbacks for unusable
 * numbers, and which topic prefixes are refused.
 */
#include "MqttSettings.h"
#include "IniFunctions.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

class MqttSettingsTest : public ::testing::Test {
protected:
    // The override must be in place before any Write or read, since it decides which file
    // ReadMqttSettings opens; TearDown undoes it so later tests read their own file.
    void SetUp() override { SetIniFileNameOverride(FDir.File("ondrix.ini")); }
    void TearDown() override { SetIniFileNameOverride(""); }
    void Write(const std::string& text) { WriteWholeFile(FDir.File("ondrix.ini"), text); }
    TTempDir FDir;
};

TEST_F(MqttSettingsTest, AbsentSectionOrEnabledOtherThanOneLeavesPublishingOff) {
    // Only the exact value 1 turns publishing on: a missing section, a section without Enabled,
    // "yes", an empty value and "11" all leave it off, so the value is neither read as a leading
    // digit nor as a yes-word.
    for (const char* text :
         {"[General]\r\nBase Frequency=60\r\n", "[MQTT]\r\nHost=broker\r\n",
          "[MQTT]\r\nEnabled=yes\r\n", "[MQTT]\r\nEnabled=\r\n", "[MQTT]\r\nEnabled=11\r\n"}) {
        Write(text);
        EXPECT_FALSE(ReadMqttSettings().Enabled) << text;
    }
}

TEST_F(MqttSettingsTest, DefaultsAndTheDefaultPrefixFromTheDeviceName) {
    // With only Enabled=1 every other key takes its default.
    Write("[MQTT]\r\nEnabled=1\r\n");
    TMqttSettings s = ReadMqttSettings();
    EXPECT_TRUE(s.Enabled);
    EXPECT_EQ(s.Host, "localhost");
    EXPECT_EQ(s.Port, 1883);
    // The default device name "Ondrix #1" holds a wildcard that no topic may carry.
    EXPECT_EQ(s.TopicPrefix, "ondrix/Ondrix _1");
    // The derived prefix must pass the same check a configured prefix does, so the replaced
    // wildcard keeps it usable.
    EXPECT_EQ(TopicPrefixProblem(s.TopicPrefix), "");
    EXPECT_EQ(s.ReadingsEvery, 1);
    EXPECT_FALSE(s.UseTLS);

    // A device name under [Comnames] feeds the default prefix; its + wildcard becomes an
    // underscore just as # does.
    Write("[Comnames]\r\nDevice Name=Shed+Meter\r\n[MQTT]\r\nEnabled=1\r\n");
    EXPECT_EQ(ReadMqttSettings().TopicPrefix, "ondrix/Shed_Meter");
}

TEST_F(MqttSettingsTest, EveryKeyIsRead) {
    // Key names are matched with their spaces, such as "Topic Prefix" and "Readings Every".
    Write("[MQTT]\r\nEnabled=1\r\nHost=10.0.0.5\r\nPort=8883\r\nTopic Prefix=site/grid/\r\n"
          "Client ID=meter-1\r\nUsername=ondrix\r\nPassword File=/run/credentials/x/mqtt\r\n"
          "Use TLS=1\r\nCA File=/etc/ssl/ca.pem\r\nReadings Every=6\r\n");
    const TMqttSettings s = ReadMqttSettings();
    EXPECT_EQ(s.Host, "10.0.0.5");
    EXPECT_EQ(s.Port, 8883);
    // The trailing slash of "site/grid/" is removed from the prefix.
    EXPECT_EQ(s.TopicPrefix, "site/grid");
    EXPECT_EQ(s.ClientId, "meter-1");
    EXPECT_EQ(s.Username, "ondrix");
    EXPECT_EQ(s.PasswordFile, "/run/credentials/x/mqtt");
    EXPECT_TRUE(s.UseTLS);
    EXPECT_EQ(s.CAFile, "/etc/ssl/ca.pem");
    EXPECT_EQ(s.ReadingsEvery, 6);
}

TEST_F(MqttSettingsTest, UnusableNumbersFallBackAndWildcardPrefixesAreRefused) {
    // Port 70000 is beyond the 16-bit port range and Readings Every 0 is below 1, so they fall
    // back to 1883 and 1. The wildcard prefix is not swapped for the default, which would pass;
    // TopicPrefixProblem reports it instead.
    Write("[MQTT]\r\nEnabled=1\r\nPort=70000\r\nReadings Every=0\r\nTopic Prefix=a/+/b\r\n");
    const TMqttSettings s = ReadMqttSettings();
    EXPECT_EQ(s.Port, 1883);
    EXPECT_EQ(s.ReadingsEvery, 1);
    EXPECT_NE(TopicPrefixProblem(s.TopicPrefix), "");
    // An empty prefix and one ending in # are refused too; an empty result means no problem.
    EXPECT_NE(TopicPrefixProblem(""), "");
    EXPECT_NE(TopicPrefixProblem("x/#"), "");
}

TEST_F(MqttSettingsTest, HomeAssistantDiscoveryIsOnOnlyWhenAskedFor) {
    // As with Enabled, only 1 switches discovery on, and "yes" leaves it off.
    for (const auto& [text, on] : std::initializer_list<std::pair<const char*, bool>>{
             {"[MQTT]\r\nEnabled=1\r\n", false},
             {"[MQTT]\r\nEnabled=1\r\nHome Assistant Discovery=yes\r\n", false},
             {"[MQTT]\r\nEnabled=1\r\nHome Assistant Discovery=1\r\n", true}}) {
        Write(text);
        EXPECT_EQ(ReadMqttSettings().HomeAssistantDiscovery, on) << text;
    }
    // DeviceName is read from [Comnames] even when the file has no [MQTT] section.
    Write("[Comnames]\r\nDevice Name=Shed\r\n");
    EXPECT_EQ(ReadMqttSettings().DeviceName, "Shed");
}

// Batches of up to a minute; a backfill at least one reading a second.
TEST_F(MqttSettingsTest, BatchSecondsAndBackfillRateFallBackToTheirDefaultsOutOfRange) {
    struct TCase {
        const char* Batch;
        const char* Rate;
        int32_t BatchSeconds, BackfillRate;
    } cases[] = {
        {nullptr, nullptr, 0, 2000}, {"1", "500", 1, 500},  {"60", "1", 60, 1},
        {"61", "0", 0, 2000},        {"-1", "-5", 0, 2000}, {"one", "", 0, 2000},
    };
    for (const TCase& c : cases) {
        // Each case rewrites the whole file with only the keys it sets, so no value carries over
        // from the case before.
        Write(std::string("[MQTT]\r\nEnabled=1\r\n") +
              (c.Batch ? std::string("Readings Batch Seconds=") + c.Batch + "\r\n" : "") +
              (c.Rate ? std::string("Backfill Rate=") + c.Rate + "\r\n" : ""));
        const TMqttSettings s = ReadMqttSettings();
        EXPECT_EQ(s.ReadingsBatchSeconds, c.BatchSeconds) << (c.Batch ? c.Batch : "absent");
        EXPECT_EQ(s.BackfillRate, c.BackfillRate) << (c.Rate ? c.Rate : "absent");
    }
}

// Below 5 s libmosquitto refuses to connect, and 0 would never find a frozen link.
TEST_F(MqttSettingsTest, KeepAliveIsTenSecondsUnlessAUsableValueIsGiven) {
    // Values from 5 to 65535 are kept as given; absent, 4, 0, negative, 65536, words and empty all
    // give 10.
    for (const auto& [value, seconds] :
         std::initializer_list<std::pair<const char*, int32_t>>{{nullptr, 10},
                                                                {"5", 5},
                                                                {"30", 30},
                                                                {"65535", 65535},
                                                                {"4", 10},
                                                                {"0", 10},
                                                                {"-10", 10},
                                                                {"65536", 10},
                                                                {"ten", 10},
                                                                {"", 10}}) {
        Write(std::string("[MQTT]\r\nEnabled=1\r\n") +
              (value ? std::string("Keep Alive=") + value + "\r\n" : ""));
        EXPECT_EQ(ReadMqttSettings().KeepAliveSeconds, seconds) << (value ? value : "absent");
    }
}
