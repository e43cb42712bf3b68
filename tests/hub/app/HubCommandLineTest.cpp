/*
 * Checks ParseHubCommandLine. No arguments means Run with the default ini path; --ini, --init-db,
 * --verify PREFIX DAY FOLDER, --status and --version select the path or mode, and --help wins over
 * another mode. A mistake gives a result whose Ok() is false and whose Error names the problem.
 */
#include "HubCommandLine.h"

#include <gtest/gtest.h>

TEST(HubCommandLineTest, ReadsEachMode) {
    auto r = ParseHubCommandLine({});
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Options.Mode, THubMode::Run);
    EXPECT_EQ(r.Options.IniPath, "/etc/ondrix/ondrix-hub.ini");

    r = ParseHubCommandLine({"--ini", "h.ini", "--init-db"});
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Options.Mode, THubMode::InitDb);
    EXPECT_EQ(r.Options.IniPath, "h.ini");

    // The trailing slash of the prefix is dropped, and --ini may follow the three values of
    // --verify.
    r = ParseHubCommandLine({"--verify", "ondrix/site1/", "2026-12-14", "/data", "--ini", "h"});
    ASSERT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.Options.Mode, THubMode::Verify);
    EXPECT_EQ(r.Options.VerifyPrefix, "ondrix/site1");
    EXPECT_EQ(r.Options.VerifyDay, "2026-12-14");
    EXPECT_EQ(r.Options.VerifyFolder, "/data");

    EXPECT_EQ(ParseHubCommandLine({"--status"}).Options.Mode, THubMode::Status);
    // --help next to --status gives Help rather than the "cannot be combined" error.
    EXPECT_EQ(ParseHubCommandLine({"--status", "--help"}).Options.Mode, THubMode::Help);
    EXPECT_EQ(ParseHubCommandLine({"--version"}).Options.Mode, THubMode::Version);
}

// Each expected text only has to appear somewhere in Error; the date cases reject both a day-first
// order and month 13.
TEST(HubCommandLineTest, MistakesAreNamed) {
    struct TCase {
        std::vector<std::string> Args;
        const char* Expected;
    };
    const TCase cases[] = {
        {{"--ini"}, "--ini needs"},
        {{"--verify", "ondrix/a", "2026-12-14"}, "--verify needs PREFIX DAY FOLDER"},
        {{"--verify", "ondrix/+", "2026-12-14", "d"}, "without wildcards"},
        {{"--verify", "ondrix/a", "14.12.2026", "d"}, "YYYY-MM-DD"},
        {{"--verify", "ondrix/a", "2026-13-01", "d"}, "YYYY-MM-DD"},
        {{"--status", "--init-db"}, "cannot be combined"},
        {{"--statuss"}, "unknown argument \"--statuss\""},
    };
    for (const TCase& c : cases) {
        const auto r = ParseHubCommandLine(c.Args);
        EXPECT_FALSE(r.Ok()) << c.Expected;
        EXPECT_NE(r.Error.find(c.Expected), std::string::npos) << r.Error;
    }
}
