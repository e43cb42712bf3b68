#include "E2eFixture.h"

#include <csignal>

namespace {
// A playback file: calm, a 40 mHz step down, calm again, with lines that are skipped.
std::string StepFile(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const double f = i < lines / 2 ? 60.0 : 59.96;
        text += std::to_string(f + (i % 5) * 0.0004) + "\n";
        if (i % 50 == 7)
            text += "not a number\n0\n\n";
    }
    return text;
}
} // namespace

using PlaybackRunTest = E2eFixture;

TEST_F(PlaybackRunTest, SimulatedPlaybacksOfTheSameFileGiveIdenticalFiles) {
    WriteWholeFile(Out("play.txt"), StepFile(800));
    std::map<std::string, std::string> runs[2];
    for (auto& files : runs) {
        std::filesystem::remove_all(Data());
        WriteIni();
        // Starts 60 s before an hour ends, so the run spans two hourly files.
        ASSERT_EQ(RunToEnd(Ondrix(),
                           {"--headless", "--ini", Ini(), "--playback", Out("play.txt"), "--clock",
                            "simulated", "--start", "2025-03-09T13:59:00Z"},
                           Out("out"), Out("err"), 60000),
                  0)
            << ReadWholeFile(Out("err"));
        files = DataFiles();
    }
    EXPECT_EQ(runs[0], runs[1]);

    // 800 lines at 6 per second: 13:59:00 to 14:01:13, in the files of hours 13 and 14.
    const std::vector<std::string> hourly = HourlyFiles();
    ASSERT_EQ(hourly.size(), 2u);
    EXPECT_NE(hourly[0].find("250309,1300,0,"), std::string::npos);
    EXPECT_NE(hourly[1].find("250309,1400,0,"), std::string::npos);
    const std::vector<std::string> lines = HourlyLines();
    ASSERT_EQ(lines.size(), 800u);
    EXPECT_EQ(lines.front().substr(0, 12), "13:59:00.167");
    EXPECT_EQ(lines[5].substr(0, 12), "13:59:01.000"); // six lines make one second
    EXPECT_EQ(lines.back().substr(0, 12), "14:01:13.333");
    // The step is seen: the delta trigger writes a record.
    bool record = false;
    for (const auto& [name, bytes] : runs[1])
        record |= name.find(",trigger.csv") != std::string::npos && !bytes.empty();
    EXPECT_TRUE(record) << "no trigger record";
}

TEST_F(PlaybackRunTest, RealTimePlaybackPlaysEveryValue) {
    WriteIni();
    WriteWholeFile(Out("play.txt"), "60\n59.998\nabc\n60.002\n60\n60\n60\n60\n60\n60\n60\n");
    ASSERT_EQ(RunToEnd(Ondrix(), {"--headless", "--ini", Ini(), "--playback", Out("play.txt")},
                       Out("out"), Out("err"), 30000),
              0)
        << ReadWholeFile(Out("err"));
    const std::vector<std::string> lines = HourlyLines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_NE(lines[1].find(",59.998,"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(",60.002,"), std::string::npos) << lines[2];
}

TEST_F(PlaybackRunTest, MissingPlaybackFileEndsWithStatusOne) {
    WriteIni();
    EXPECT_EQ(RunToEnd(Ondrix(),
                       {"--headless", "--ini", Ini(), "--playback", Out("nothing-here.txt")},
                       Out("out"), Out("err"), 20000),
              1);
    EXPECT_NE(ReadWholeFile(Out("err")).find("nothing-here.txt"), std::string::npos);
}

TEST_F(PlaybackRunTest, AbsurdSamplePeriodStillEndsAndSigtermStopsALongPlayback) {
    WriteIni("Cycles per sample=2147483647\r\n");
    WriteWholeFile(Out("play.txt"), "60\n60.001\n60.002\n");
    // Each wait is cut to an hour of simulated time: three lines, three hours.
    ASSERT_EQ(RunToEnd(Ondrix(),
                       {"--headless", "--ini", Ini(), "--playback", Out("play.txt"), "--clock",
                        "simulated", "--start", "2025-03-09T10:00:00Z"},
                       Out("out"), Out("err"), 60000),
              0)
        << ReadWholeFile(Out("err"));
    EXPECT_EQ(HourlyFiles().size(), 3u);

    // Live, the same setting waits weeks per line; SIGTERM ends it at once.
    TChildProcess live(Ondrix(), {"--headless", "--ini", Ini(), "--playback", Out("play.txt")},
                       Out("out"), Out("err"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(live.Running());
    live.Signal(SIGTERM);
    EXPECT_EQ(live.Wait(5000), 0);
}
