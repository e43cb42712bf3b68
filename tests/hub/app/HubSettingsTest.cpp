/*
 * Checks the reading of hub settings. ReadHubSettings turns a parsed TIniFile into THubSettings,
 * filling defaults for missing keys and throwing EHubSettingsError for a bad value, with a message
 * that names the key, the section and the file and says what to give. LoadHubSettings reads and
 * parses the file first and refuses a missing file or a line that is not a setting. The tests show
 * that section names are matched regardless of case and that CR LF line ends are read.
 */
#include "HubSettings.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Builds an ini from text without a file, so the settings can be tested apart from file reading.
TIniFile Ini(const std::string& text) {
    TIniFile ini;
    ini.Parse(text);
    return ini;
}

} // namespace

// Missing keys take defaults: the broker is localhost:1883 without TLS, there is no database
// connection or share group, and the only topic prefix is ondrix/+.
TEST(HubSettingsTest, AnEmptyFileGivesTheDefaults) {
    const THubSettings s = ReadHubSettings(Ini(""), "hub.ini");
    EXPECT_EQ(s.Broker.Host, "localhost");
    EXPECT_EQ(s.Broker.Port, 1883);
    EXPECT_EQ(s.Broker.SettingsSection, "Broker");
    EXPECT_FALSE(s.Broker.UseTLS);
    EXPECT_EQ(s.DatabaseConnection, "");
    EXPECT_EQ(s.TopicPrefixes, std::vector<std::string>{"ondrix/+"});
    EXPECT_EQ(s.ShareGroup, "");
}

TEST(HubSettingsTest, ReadsEveryKey) {
    // The section is written "[broker]" in lower case and is still read as [Broker].
    const THubSettings s = ReadHubSettings(Ini("[broker]\r\nhost=mq.example\r\nPort=8883\r\n"
                                               "Client ID=hub-a\r\nUsername=hub\r\n"
                                               "Password File=/etc/ondrix/mq\r\nUse TLS=1\r\n"
                                               "CA File=/etc/ca.pem\r\nKeep Alive=30\r\n"
                                               "[Database]\r\nConnection=service=ondrix\r\n"
                                               "Password File=pgpass\r\n"
                                               "[Hub]\r\nTopic Prefixes= ondrix/+ ; lab/+/+/ ;;\r\n"
                                               "Share Group=hubs\r\n"),
                                           "hub.ini");
    EXPECT_EQ(s.Broker.Host, "mq.example");
    EXPECT_EQ(s.Broker.Port, 8883);
    EXPECT_EQ(s.Broker.ClientId, "hub-a");
    EXPECT_EQ(s.Broker.Username, "hub");
    EXPECT_EQ(s.Broker.PasswordFile, "/etc/ondrix/mq");
    EXPECT_TRUE(s.Broker.UseTLS);
    EXPECT_EQ(s.Broker.CAFile, "/etc/ca.pem");
    EXPECT_EQ(s.Broker.KeepAliveSeconds, 30);
    // Only the first '=' separates the key, so "Connection=service=ondrix" keeps "service=ondrix"
    // whole.
    EXPECT_EQ(s.DatabaseConnection, "service=ondrix");
    EXPECT_EQ(s.DatabasePasswordFile, "pgpass");
    // The prefix list is split at ';', blanks are trimmed, empty items are dropped and a trailing
    // '/' is removed: " lab/+/+/ " becomes "lab/+/+".
    EXPECT_EQ(s.TopicPrefixes, (std::vector<std::string>{"ondrix/+", "lab/+/+"}));
    EXPECT_EQ(s.ShareGroup, "hubs");
}

// Each bad value stops the hub with a message naming the key and saying what to give.
TEST(HubSettingsTest, BadValuesAreRefusedWithTheKeyAndTheFix) {
    struct TCase {
        const char* Text;
        const char* Expected; // a part of the message
    };
    // Refused values include a port outside 1 to 65535 or not a number, an empty host, a Use TLS
    // other than the accepted form, a Keep Alive of 2, and a password file without a username.
    // Also refused: a connection string carrying a password as a key or in a URI, or one that does
    // not parse; no prefixes at all, '#', '+' inside a level, or a $SYS prefix; and a share group
    // holding '/' or '+'.
    const TCase cases[] = {
        {"[Broker]\nPort=0", "\"Port\" in section [Broker] of hub.ini is \"0\": give a whole "
                             "number from 1 to 65535"},
        {"[Broker]\nPort=18x3", "\"Port\" in section [Broker]"},
        {"[Broker]\nPort=70000", "from 1 to 65535"},
        {"[Broker]\nHost=", "\"Host\" in section [Broker]"},
        {"[Broker]\nUse TLS=yes", "\"Use TLS\" in section [Broker] of hub.ini is \"yes\": give 1"},
        {"[Broker]\nKeep Alive=2", "\"Keep Alive\" in section [Broker]"},
        {"[Broker]\nPassword File=/x", "\"Username\" is empty"},
        {"[Database]\nConnection=host=db password=secret", "holds a password"},
        {"[Database]\nConnection=postgresql://hub:secret@db/ondrix", "holds a password"},
        {"[Database]\nConnection=host=db PASSWORD = x", "not a libpq connection string"},
        {"[Database]\nConnection=host=db dbname", "not a libpq connection string"},
        {"[Hub]\nTopic Prefixes= ; ", "\"Topic Prefixes\" in section [Hub]"},
        {"[Hub]\nTopic Prefixes=ondrix/#", "'#' would swallow"},
        {"[Hub]\nTopic Prefixes=ondrix/+;site+/x", "'+' must stand alone"},
        {"[Hub]\nTopic Prefixes=$SYS/+", "belong to the broker"},
        {"[Hub]\nShare Group=a/b", "\"Share Group\" in section [Hub]"},
        {"[Hub]\nShare Group=a+", "cannot hold"},
    };
    for (const TCase& c : cases) {
        // The case text is printed with any failure inside the loop.
        SCOPED_TRACE(c.Text);
        try {
            ReadHubSettings(Ini(c.Text), "hub.ini");
            ADD_FAILURE() << "accepted";
        } catch (const EHubSettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
        }
    }
}

TEST(HubSettingsTest, AFileThatIsMissingOrGarbledIsRefused) {
    TTempDir dir;
    try {
        LoadHubSettings(dir.File("none.ini"));
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const EHubSettingsError& e) {
        // The message for a missing file contains its full path.
        EXPECT_NE(std::string(e.what()).find(dir.File("none.ini")), std::string::npos);
    }
    WriteWholeFile(dir.File("bad.ini"), "[Hub]\nShare Group=g\nthis is not a setting\n");
    try {
        LoadHubSettings(dir.File("bad.ini"));
        ADD_FAILURE() << "a garbled file was accepted";
    } catch (const EHubSettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("Line 3"), std::string::npos) << e.what();
    }
    WriteWholeFile(dir.File("good.ini"), "[Hub]\nShare Group=g\n");
    // A valid file is read through the same path that refused the other two.
    EXPECT_EQ(LoadHubSettings(dir.File("good.ini")).ShareGroup, "g");
}
