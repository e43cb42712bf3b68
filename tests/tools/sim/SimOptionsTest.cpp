/*
 * Runs ParseSimOptions on a full command line, on an empty one for the defaults, and on one that
 * starts with --help. It then compares the Error text of each refused command line exactly, and
 * checks that SimUsage opens with the program's usage line and names every scenario.
 */
#include "SimOptions.h"

#include <gtest/gtest.h>

TEST(SimOptions, AcceptedCommandLines) {
    // --voltage and --start-paused take no value; every other option here uses the argument after
    // it.
    const auto all = ParseSimOptions({"--link", "/tmp/tty", "--rate", "60", "--voltage",
                                      "--scenario", "sag", "--duration", "2.5", "--packets", "10",
                                      "--pause-after", "1", "--pause-for", "3", "--start-paused"});
    ASSERT_TRUE(all.Ok()) << all.Error;
    const TSimOptions& o = all.Options;
    EXPECT_EQ(o.Link, "/tmp/tty");
    EXPECT_EQ(o.Rate, 60);
    EXPECT_TRUE(o.Voltage);
    EXPECT_EQ(o.Scenario, TScenario::Sag);
    EXPECT_EQ(o.Duration, 2.5);
    EXPECT_EQ(o.Packets, 10);
    EXPECT_EQ(o.PauseAfter, 1);
    EXPECT_EQ(o.PauseFor, 3);
    EXPECT_TRUE(o.StartPaused);

    const auto defaults = ParseSimOptions({});
    ASSERT_TRUE(defaults.Ok());
    EXPECT_EQ(defaults.Options.Rate, 6);
    EXPECT_EQ(defaults.Options.Scenario, TScenario::Noise);
    // A packet count of -1 is the default when --packets is not given.
    EXPECT_EQ(defaults.Options.Packets, -1);

    // Help wins over whatever follows it.
    const auto help = ParseSimOptions({"--help", "--bogus"});
    EXPECT_TRUE(help.Ok());
    EXPECT_TRUE(help.Options.Help);
}

TEST(SimOptions, RefusedCommandLinesSayWhy) {
    // Errors are compared whole, so any change of wording must change this table too.
    const struct {
        std::vector<std::string> Args;
        const char* Error;
    } cases[] = {
        {{"--rate"}, "--rate needs a value"},
        {{"--rate", "fast"}, "bad value for --rate: fast"},
        {{"--rate", "0"}, "--rate must be above 0 and at most 100"},
        {{"--rate", "101"}, "--rate must be above 0 and at most 100"},
        {{"--duration", "-1"}, "bad value for --duration: -1"},
        {{"--packets", "10x"}, "bad value for --packets: 10x"},
        {{"--scenario", "storm"}, "unknown scenario: storm"},
        {{"--frobnicate"}, "unknown option: --frobnicate"},
        {{"extra"}, "unknown option: extra"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseSimOptions(c.Args);
        EXPECT_EQ(parsed.Error, c.Error) << c.Args.front();
    }
}

TEST(SimOptions, UsageListsEveryScenario) {
    const std::string usage = SimUsage();
    EXPECT_EQ(usage.rfind("Usage: ondrix-sim ", 0), 0u);
    for (const TScenarioInfo& info : Scenarios())
        EXPECT_NE(usage.find(std::string(info.Name) + " "), std::string::npos) << info.Name;
}
