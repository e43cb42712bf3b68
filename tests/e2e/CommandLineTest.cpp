/*
 * Runs the programs to their end as child processes and checks exit statuses and output. --help
 * prints to stdout and exits 0. An unknown option or a missing value exits 2, and a headless start
 * whose port cannot open exits 1.
 */
#include "E2eFixture.h"

using CommandLineTest = E2eFixture;

TEST_F(CommandLineTest, HelpListsTheOptions) {
    // The help must name each option together with its argument, e.g. "--ini PATH", not just the
    // option.
    ASSERT_EQ(RunToEnd(Ondrix(), {"--help"}, Out("out"), Out("err"), 10000), 0);
    const std::string help = ReadWholeFile(Out("out"));
    for (const char* option :
         {"--ini PATH", "--headless", "--playback FILE", "--clock simulated", "--start", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " missing from\n" << help;

    ASSERT_EQ(RunToEnd(Sim(), {"--help"}, Out("out"), Out("err"), 10000), 0);
    const std::string simHelp = ReadWholeFile(Out("out"));
    // The scenario names noise, step, sag and bad must also appear in the simulator's help.
    for (const char* option : {"--link", "--rate", "--voltage", "--scenario", "--duration",
                               "--pause-after", "noise", "step", "sag", "bad"})
        EXPECT_NE(simHelp.find(option), std::string::npos) << option;
}

TEST_F(CommandLineTest, UnknownOptionIsRefused) {
    EXPECT_EQ(RunToEnd(Ondrix(), {"--frobnicate"}, Out("out"), Out("err"), 10000), 2);
    EXPECT_NE(ReadWholeFile(Out("err")).find("--frobnicate"), std::string::npos);
}

// Both kinds of mistake are tried for each of the four programs: an unknown option, and an option
// given without its value.
TEST_F(CommandLineTest, EveryProgramRefusesAMistakeTheSameWay) {
    const struct {
        std::string Program, Name;
        std::vector<std::string> Args;
        const char* Message;
    } cases[] = {
        {Ondrix(), "ondrix", {"--frobnicate"}, "--frobnicate"},
        {Ondrix(), "ondrix", {"--ini"}, "--ini needs a value"},
        {ONDRIX_STATS_EXE, "ondrix-stats", {"--frobnicate"}, "--frobnicate"},
        {ONDRIX_STATS_EXE, "ondrix-stats", {"--ini"}, "--ini needs"},
        {ONDRIX_REPLAY_EXE, "ondrix-replay", {"--frobnicate"}, "--frobnicate"},
        {ONDRIX_REPLAY_EXE, "ondrix-replay", {"--ini"}, "--ini needs a value"},
        {Sim(), "ondrix-sim", {"--frobnicate"}, "--frobnicate"},
        {Sim(), "ondrix-sim", {"--rate"}, "--rate needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name + " " + c.Args.front());
        EXPECT_EQ(RunToEnd(c.Program, c.Args, Out("out"), Out("err"), 10000), 2);
        const std::string err = ReadWholeFile(Out("err"));
        // The message first, named by its program, then the usage.
        EXPECT_EQ(err.rfind(c.Name + ": ", 0), 0u) << err;
        // The message must lie before the first newline, that is, on the first line.
        EXPECT_LT(err.find(c.Message), err.find('\n')) << err;
        // The usage text follows on a later line and starts with "Usage: " and the program name.
        EXPECT_NE(err.find("\nUsage: " + c.Name + " "), std::string::npos) << err;
        // A refused command line writes nothing to stdout.
        EXPECT_EQ(ReadWholeFile(Out("out")), "");
    }
}

TEST_F(CommandLineTest, HeadlessWithAMissingPortEndsWithStatusOne) {
    WriteIni(); // the link Tty() does not exist: no simulator runs
    // A headless monitor that cannot open its port ends with status 1 and does not keep running.
    EXPECT_EQ(RunToEnd(Ondrix(), {"--headless", "--ini", Ini()}, Out("out"), Out("err"), 20000), 1);
    const std::string err = ReadWholeFile(Out("err"));
    // stderr must begin with the failure and name the missing link path.
    EXPECT_EQ(err.rfind("Cannot open port!\n", 0), 0u) << err;
    EXPECT_NE(err.find(Tty()), std::string::npos) << err;
}
