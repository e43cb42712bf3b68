/*
 * Tests the settings dialog's rules. Its entries are checked in a fixed order, with the first
 * refusal as the message. The data directory is given a trailing separator, and the display window
 * is turned into a number. Sample counts are shown as seconds in the user's decimal format, and
 * MQTT entries are checked only while publishing is on. Keys take their dialog defaults, and the
 * file pickers choose a starting folder.
 */
#include "SettingsDialogRules.h"
#include "SettingsKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TDialogEntries Valid() {
    return {"/data", "18", "51", "30", "10", "50"};
}

// Only "/data/" with its separator exists, so a check that passes for "/data" shows the separator
// was added before the lookup.
bool Exists(const std::string& dir) {
    return dir == "/data/";
}

} // namespace

TEST(SettingsDialogRulesTest, ChecksRunInOrderAndTheFirstRefusalWins) {
    struct {
        const char* name;
        TDialogEntries entries;
        const char* message;
    } cases[] = {
        {"all refused", {"/nope", "100", "100", "1", "21", "5"}, "Data directory does not exist!"},
        {"samples, median and window",
         {"/data", "100", "100", "1", "21", "5"},
         "T1 + T2 + T3 cannot exceed 200 samples."},
        {"median and window",
         {"/data", "1", "1", "1", "21", "5"},
         "Median samples must be 20 or less."},
        {"window",
         {"/data", "1", "1", "1", "2", "5"},
         "Display window must be between 10 and 3600 seconds."},
        // Summed wide: two huge counts must not wrap round to a small sum.
        {"huge samples",
         {"/data", "2147483647", "2147483647", "2", "1", "50"},
         "T1 + T2 + T3 cannot exceed 200 samples."},
        {"negative samples pass", {"/data", "-500", "600", "100", "1", "50"}, ""},
        {"letters count as 0", {"/data", "x", "y", "z", "many", "50"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckDialogEntries(c.entries, Exists).Message, c.message) << c.name;
}

// Even a refused check hands back the directory with its separator added. A directory already
// ending in '/' or '\' is kept as it is, and an empty one stays empty and is refused.
TEST(SettingsDialogRulesTest, TheDataDirectoryGetsTheSeparatorWhateverFollows) {
    TDialogEntries e = Valid();
    e.ShortAvg = "21";
    const TDialogCheck refused = CheckDialogEntries(e, Exists);
    EXPECT_EQ(refused.DataDirectory, "/data/");
    EXPECT_FALSE(refused.Message.empty());
    for (const char* kept : {"/data/", "C:\\data\\"}) {
        e.DataDirectory = kept;
        EXPECT_EQ(CheckDialogEntries(e, Exists).DataDirectory, kept);
    }
    e.DataDirectory = "";
    EXPECT_EQ(CheckDialogEntries(e, Exists).DataDirectory, "");
    EXPECT_EQ(CheckDialogEntries(e, Exists).Message, "Data directory does not exist!");
}

TEST(SettingsDialogRulesTest, DisplayWindowIsWrittenAsTheCheckedNumber) {
    struct {
        const char* typed;
        int32_t seconds;
    } cases[] = {{"10", 10}, {"3600", 3600}, {" 120", 120}, {"", 50}, {"abc", 50}, {"+60", 60}};
    for (const auto& c : cases) {
        TDialogEntries e = Valid();
        e.DisplayWindowSec = c.typed;
        const TDialogCheck check = CheckDialogEntries(e, Exists);
        EXPECT_TRUE(check.Message.empty()) << c.typed;
        EXPECT_EQ(check.DisplayWindowSeconds, c.seconds) << c.typed;
    }
}

TEST(SettingsDialogRulesTest, ReadoutsUseTheUsersDecimalSeparator) {
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    // 51 samples with the argument 10 read as 8.5 s, written with the separator from the format
    // settings. An empty count gives no text at all.
    EXPECT_EQ(SamplesAsSecondsText("51", 10, comma), "8,5 s");
    EXPECT_EQ(SamplesAsSecondsText("51", 10, TFormatSettings{}), "8.5 s");
    EXPECT_EQ(SamplesAsSecondsText("", 10, comma), std::nullopt);
    // A preset is trimmed and gets " s" appended, and PresetSeconds takes the " s" off again.
    EXPECT_EQ(DisplayWindowPresetText(" 300 "), "300 s");
    EXPECT_EQ(PresetSeconds("120 s"), "120");
}

TEST(SettingsDialogRulesTest, MqttEntriesAreCheckedOnlyWhilePublishingIsEnabled) {
    // The ranges checked are: port 1 to 65535, keep alive 5 to 65535, batch seconds 0 to 60 (empty
    // refused), and readings every and backfill rate at least 1. The prefix must not be only
    // slashes or hold '+' or '#', and a trailing slash is allowed. The port is checked before
    // readings every.
    const TMqttEntries valid{true, "broker.lan", "1883", "site/grid", "1", "10"};
    // One-character values are assigned as chars: GCC 12 warns falsely (-Wrestrict) on a
    // one-character literal assigned to a string in an optimised build.
    struct {
        const char* name;
        std::function<void(TMqttEntries&)> enter;
        const char* message;
    } cases[] = {
        {"valid", [](TMqttEntries&) {}, ""},
        {"host blank", [](TMqttEntries& e) { e.Host = "  "; },
         "MQTT: enter the broker's host name or address, or switch publishing off."},
        {"port 0", [](TMqttEntries& e) { e.Port = '0'; }, "MQTT port must be between 1 and 65535."},
        {"port 65536", [](TMqttEntries& e) { e.Port = "65536"; },
         "MQTT port must be between 1 and 65535."},
        {"port in letters", [](TMqttEntries& e) { e.Port = "mqtt"; },
         "MQTT port must be between 1 and 65535."},
        {"port 1", [](TMqttEntries& e) { e.Port = '1'; }, ""},
        {"port 65535", [](TMqttEntries& e) { e.Port = "65535"; }, ""},
        {"prefix only slashes", [](TMqttEntries& e) { e.TopicPrefix = "//"; },
         "MQTT: \"Topic Prefix\" is empty."},
        {"prefix with a wildcard", [](TMqttEntries& e) { e.TopicPrefix = "site/#"; },
         "MQTT: \"Topic Prefix\" \"site/#\" contains '+' or '#', which name many topics and "
         "cannot be published to."},
        {"trailing slash", [](TMqttEntries& e) { e.TopicPrefix = "site/"; }, ""},
        {"readings every 0", [](TMqttEntries& e) { e.ReadingsEvery = '0'; },
         "MQTT \"Readings Every\" must be 1 or more."},
        {"readings every empty", [](TMqttEntries& e) { e.ReadingsEvery = ""; },
         "MQTT \"Readings Every\" must be 1 or more."},
        {"keep alive 4", [](TMqttEntries& e) { e.KeepAlive = '4'; },
         "MQTT \"Keep Alive\" must be between 5 and 65535 seconds."},
        {"keep alive 0", [](TMqttEntries& e) { e.KeepAlive = '0'; },
         "MQTT \"Keep Alive\" must be between 5 and 65535 seconds."},
        {"keep alive 65536", [](TMqttEntries& e) { e.KeepAlive = "65536"; },
         "MQTT \"Keep Alive\" must be between 5 and 65535 seconds."},
        {"keep alive 5", [](TMqttEntries& e) { e.KeepAlive = '5'; }, ""},
        {"keep alive 65535", [](TMqttEntries& e) { e.KeepAlive = "65535"; }, ""},
        {"batch seconds -1", [](TMqttEntries& e) { e.ReadingsBatchSeconds = "-1"; },
         "MQTT \"Readings Batch Seconds\" must be between 0 (off) and 60."},
        {"batch seconds 61", [](TMqttEntries& e) { e.ReadingsBatchSeconds = "61"; },
         "MQTT \"Readings Batch Seconds\" must be between 0 (off) and 60."},
        {"batch seconds empty", [](TMqttEntries& e) { e.ReadingsBatchSeconds = ""; },
         "MQTT \"Readings Batch Seconds\" must be between 0 (off) and 60."},
        {"batch seconds 60", [](TMqttEntries& e) { e.ReadingsBatchSeconds = "60"; }, ""},
        {"backfill rate 0", [](TMqttEntries& e) { e.BackfillRate = "0"; },
         "MQTT \"Backfill Rate\" must be 1 or more readings per second."},
        {"backfill rate 1", [](TMqttEntries& e) { e.BackfillRate = "1"; }, ""},
        {"first refusal wins",
         [](TMqttEntries& e) {
             e.Port = '0';
             e.ReadingsEvery = '0';
         },
         "MQTT port must be between 1 and 65535."},
        {"disabled: nothing checked", [](TMqttEntries& e) { e = {false, "", "0", "#", "0", "0"}; },
         ""},
    };
    for (const auto& c : cases) {
        // Each case starts from the valid entries and changes only what its lambda sets.
        TMqttEntries e = valid;
        c.enter(e);
        EXPECT_EQ(CheckMqttEntries(e), c.message) << c.name;
    }
}

TEST(SettingsDialogRulesTest, TheTopicPrefixDefaultFollowsTheDeviceName) {
    // Looks up the dialog default of a field's key against an ini file that holds a Comnames
    // Device Name only when one is given.
    auto shown = [](const TSettingField& field, const char* deviceName) {
        TIniFile ini;
        if (deviceName)
            ini.Set("Comnames", "Device Name", deviceName);
        return DialogKeyDefault(SettingsKeyOf(field), ini);
    };
    // With no device name, the prefix uses the default one. With "Shed", it follows as
    // "ondrix/Shed", while keys such as the port and COM port ignore the name.
    EXPECT_EQ(shown(&TMqttSettings::TopicPrefix, nullptr), "ondrix/Ondrix _1");
    EXPECT_EQ(shown(&TMqttSettings::TopicPrefix, "Shed"), "ondrix/Shed");
    EXPECT_EQ(shown(&TMqttSettings::Port, "Shed"), "1883");
    EXPECT_EQ(shown(&TShellSettings::FComPort, "Shed"), "COM1");
    EXPECT_EQ(shown(&TShellSettings::FGraphScale, nullptr), "60"); // the monitor's is 70
}

TEST(SettingsDialogRulesTest, PickersOpenInTheFilesFolderElseTheFallback) {
    // The file's own folder is used when it exists, written without a trailing separator.
    // Otherwise the fallback is used when it exists, and otherwise the result is empty. A bare
    // file name names no folder.
    const auto exists = [](const std::string& dir) { return dir == "/sounds" || dir == "/data/"; };
    const struct {
        const char* file;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"/sounds/alarm.wav", "/data/", "/sounds"},
        {"/gone/alarm.wav", "/data/", "/data/"}, // the file's folder was removed
        {"", "/data/", "/data/"},
        {"alarm.wav", "/data/", "/data/"}, // a bare name names no folder
        {"/gone/alarm.wav", "/gone-too/", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickerStartFolder(c.file, c.fallback, exists), c.expected)
            << c.file << " | " << c.fallback;
}
