/*
 * Checks the command-line parser and the UTC time parser through tables of cases. Each accepted
 * command line is parsed and its fields compared, and each refused one must fail with an error
 * containing a given fragment. Each time text must parse or fail as listed, and a parsed time must
 * equal the same fields put through EncodeDateTime. Help is tested on its own because it succeeds
 * even beside an option that is refused without it, and the usage text must name every option.
 */
#include "MonitorOptions.h"

#include <gtest/gtest.h>

TEST(MonitorOptionsTest, AcceptedCommandLines) {
    struct TCase {
        std::vector<std::string> Args;
        std::string First, Ini, Playback;
        bool Headless, Simulated;
    };
    // The last case is the full headless form with a simulated clock; the refused cases below show
    // that --clock simulated needs both --playback and --start, and --playback needs --headless.
    const TCase cases[] = {
        {{}, "", "", "", false, false},
        {{"1"}, "1", "", "", false, false},
        {{"d", "--ini", "/tmp/x.ini"}, "d", "/tmp/x.ini", "", false, false},
        {{"--headless", "1"}, "1", "", "", true, false},
        {{"--headless", "--playback", "p.txt"}, "", "", "p.txt", true, false},
        {{"--headless", "--playback", "p.txt", "--clock", "simulated", "--start",
          "2025-03-09T14:00:00Z"},
         "",
         "",
         "p.txt",
         true,
         true},
    };
    for (const TCase& c : cases) {
        const auto parsed = ParseMonitorOptions(c.Args);
        // ASSERT ends the loop at the first refused line and prints the parser's reason, so the
        // field checks never read the options of a failed parse.
        ASSERT_TRUE(parsed.Ok()) << parsed.Error;
        const TMonitorOptions& o = parsed.Options;
        EXPECT_EQ(o.FirstArgument, c.First);
        EXPECT_EQ(o.IniPath, c.Ini);
        EXPECT_EQ(o.PlaybackFile, c.Playback);
        EXPECT_EQ(o.Headless, c.Headless);
        EXPECT_EQ(o.SimulatedClock, c.Simulated);
    }
}

TEST(MonitorOptionsTest, FirstArgumentIsComparedExactly) {
    // Upper-case D sets neither ShowPlaybackArgument nor GoOnlineArgument, while lower-case d sets
    // ShowPlaybackArgument: the first argument is matched case-sensitively.
    const auto upper = ParseMonitorOptions({"D"});
    ASSERT_TRUE(upper.Ok());
    EXPECT_FALSE(upper.Options.ShowPlaybackArgument());
    EXPECT_FALSE(upper.Options.GoOnlineArgument());
    const auto lower = ParseMonitorOptions({"d"});
    ASSERT_TRUE(lower.Ok());
    EXPECT_TRUE(lower.Options.ShowPlaybackArgument());
}

TEST(MonitorOptionsTest, RefusedCommandLinesSayWhy) {
    struct TCase {
        std::vector<std::string> Args;
        const char* ErrorPart;
    };
    // Each case gives only a fragment of the error. Only one plain argument is allowed, so "1"
    // then "d" is refused. A bad --clock value and a date that is well formed but not a real day,
    // such as 2025-02-30, are named in the error.
    const TCase cases[] = {
        {{"--ini"}, "--ini needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"1", "d"}, "unexpected argument d"},
        {{"--playback", "p.txt"}, "--playback needs --headless"},
        {{"--headless", "--playback", "p", "--clock", "fast", "--start", "2025-01-01"}, "fast"},
        {{"--headless", "--playback", "p", "--clock", "simulated"}, "needs --playback FILE and"},
        {{"--headless", "--start", "2025-01-01"}, "--start needs --clock simulated"},
        {{"--headless", "--playback", "p", "--clock", "simulated", "--start", "2025-02-30"},
         "2025-02-30"},
    };
    for (const TCase& c : cases) {
        const auto parsed = ParseMonitorOptions(c.Args);
        EXPECT_FALSE(parsed.Ok()) << c.ErrorPart;
        // The fragment must be found; on failure the whole error text is printed.
        EXPECT_NE(parsed.Error.find(c.ErrorPart), std::string::npos) << parsed.Error;
    }
}

TEST(MonitorOptionsTest, HelpWinsAndListsEveryOption) {
    const auto parsed = ParseMonitorOptions({"--playback", "x", "--help"});
    ASSERT_TRUE(parsed.Ok()) << parsed.Error;
    EXPECT_TRUE(parsed.Options.Help);
    const std::string usage = MonitorUsage();
    // The spaces around 1 and d make them match only as entries of their own in the usage text,
    // not as letters inside other words.
    for (const char* option : {"--ini", "--headless", "--playback", "--clock simulated", "--start",
                               "--help", "  1 ", "  d "})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(MonitorOptionsTest, IsoUtcTimes) {
    struct TCase {
        const char* Text;
        bool Ok;
        TDateTimeFields Fields;
    };
    // Accepted: a Z suffix or none, T or a space between date and time, optional milliseconds, and
    // a bare date meaning midnight. Refused: unpadded month or day, hour 24, missing seconds, any
    // offset and empty text.
    const TCase cases[] = {
        {"2025-03-09T14:00:00Z", true, {2025, 3, 9, 14, 0, 0, 0}},
        {"2025-03-09T23:59:59.900Z", true, {2025, 3, 9, 23, 59, 59, 900}},
        {"2024-02-29 01:02:03", true, {2024, 2, 29, 1, 2, 3, 0}},
        {"2025-03-09", true, {2025, 3, 9, 0, 0, 0, 0}},
        {"2025-3-9", false, {}},
        {"2025-03-09T24:00:00Z", false, {}},
        {"2025-03-09T14:00Z", false, {}},
        {"2025-03-09T14:00:00+01:00", false, {}},
        {"", false, {}},
    };
    for (const TCase& c : cases) {
        // The -1 start value is only checked against when parsing succeeds; after a failure t is
        // not compared.
        TDateTime t = -1;
        EXPECT_EQ(ParseIsoUtc(c.Text, t), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(t, EncodeDateTime(c.Fields)) << c.Text;
        }
    }
}
