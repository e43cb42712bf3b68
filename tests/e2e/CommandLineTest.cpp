#include "E2eFixture.h"

using CommandLineTest = E2eFixture;

TEST_F(CommandLineTest, HelpListsTheOptions) {
    ASSERT_EQ(RunToEnd(Ondrix(), {"--help"}, Out("out"), Out("err"), 10000), 0);
    const std::string help = ReadWholeFile(Out("out"));
    for (const char* option :
         {"--ini PATH", "--headless", "--playback FILE", "--clock simulated", "--start", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " missing from\n" << help;

    ASSERT_EQ(RunToEnd(Sim(), {"--help"}, Out("out"), Out("err"), 10000), 0);
    const std::string simHelp = ReadWholeFile(Out("out"));
    for (const char* option : {"--link", "--rate", "--voltage", "--scenario", "--duration",
                               "--pause-after", "noise", "step", "sag", "bad"})
        EXPECT_NE(simHelp.find(option), std::string::npos) << option;
}

TEST_F(CommandLineTest, UnknownOptionIsRefused) {
    EXPECT_EQ(RunToEnd(Ondrix(), {"--frobnicate"}, Out("out"), Out("err"), 10000), 2);
    EXPECT_NE(ReadWholeFile(Out("err")).find("--frobnicate"), std::string::npos);
}

TEST_F(CommandLineTest, HeadlessWithAMissingPortEndsWithStatusOne) {
    WriteIni(); // the link Tty() does not exist: no simulator runs
    EXPECT_EQ(RunToEnd(Ondrix(), {"--headless", "--ini", Ini()}, Out("out"), Out("err"), 20000), 1);
    const std::string err = ReadWholeFile(Out("err"));
    EXPECT_EQ(err.rfind("Cannot open port!\n", 0), 0u) << err;
    EXPECT_NE(err.find(Tty()), std::string::npos) << err;
}
