/*
 * Runs headless ondrix against ondrix-sim over the link and checks the hourly lines, the log and
 * recovery. Recovery is checked when the simulator falls silent, exits, or is killed. Each test
 * writes settings, starts the simulator, then the monitor, which StartMonitor returns only after
 * "Going online." is logged. Tests that count packets start the simulator paused and release it
 * with SIGUSR2, so nothing is sent before the monitor listens. Each test ends the monitor with a
 * signal and expects exit status 0.
 */
#include "E2eFixture.h"
#include "Scenario.h"

#include <csignal>

using HeadlessLinkTest = E2eFixture;

TEST_F(HeadlessLinkTest, EveryAcceptedPacketIsOneLineAndBadPacketsAreCountedAndLogged) {
    WriteIni();
    const int packets = 48;
    auto sim = StartSim({"--scenario", "bad", "--rate", "20", "--packets", std::to_string(packets),
                         "--start-paused"});
    auto monitor = StartMonitor();
    sim->Signal(SIGUSR2); // the monitor listens: start sending

    // What the simulator sends, packet by packet.
    std::vector<std::string> expectedBad;
    int accepted = 0;
    // Builds the expected outcome from the same ScenarioSample the simulator uses, called with
    // index i and rate 20. Packets flagged Bad are kept in order as logged texts, and every other
    // packet must give one hourly line.
    for (int i = 0; i < packets; ++i) {
        const TSimSample s = ScenarioSample(TScenario::Bad, i, 20);
        if (s.Bad)
            expectedBad.push_back(s.BadText);
        else
            ++accepted;
    }
    // Waits up to 15 s for as many lines as there are accepted packets.
    ASSERT_TRUE(
        WaitUntil([&] { return static_cast<int>(HourlyLines().size()) >= accepted; }, 15000))
        << HourlyLines().size() << " lines";
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // nothing more may come
    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);
    sim->Signal(SIGTERM);
    EXPECT_EQ(sim->Wait(5000), 0);
    // find('\n') + 1 is where the second line starts, so "sent 48 packets" must open the
    // simulator's second line of output.
    EXPECT_EQ(ReadWholeFile(Out("sim.out")).find("sent " + std::to_string(packets) + " packets"),
              ReadWholeFile(Out("sim.out")).find('\n') + 1);

    const std::vector<std::string> lines = HourlyLines();
    ASSERT_EQ(static_cast<int>(lines.size()), accepted);
    // A line is time with milliseconds, frequency with three decimals, then two signed fields with
    // three and four decimals.
    static const std::regex line(R"(\d\d:\d\d:\d\d\.\d{3},\d+\.\d{3},-?\d\.\d{3},-?\d\.\d{4})");
    for (const std::string& l : lines)
        EXPECT_TRUE(std::regex_match(l, line)) << l;

    std::vector<std::string> badLogged;
    // Both kinds of refusal are collected in log order so they pair up with expectedBad index by
    // index.
    for (const std::string& m : LogMessages())
        if (m.rfind("Bad packet (parse error): ", 0) == 0 || m.rfind("Bad data: ", 0) == 0)
            badLogged.push_back(m);
    ASSERT_EQ(badLogged.size(), expectedBad.size());
    // Two packet texts are expected to be refused as bad data with the frequency shown. Every
    // other bad packet is logged as a parse error that echoes its text.
    for (std::size_t i = 0; i < expectedBad.size(); ++i) {
        const std::string& text = expectedBad[i];
        if (text == "0")
            EXPECT_EQ(badLogged[i], "Bad data: f=120.000 Hz");
        else if (text == "275000")
            EXPECT_EQ(badLogged[i], "Bad data: f=10.000 Hz");
        else
            EXPECT_EQ(badLogged[i], "Bad packet (parse error): " + text);
    }
}

TEST_F(HeadlessLinkTest, VoltagePacketsGiveFiveFieldLines) {
    WriteIni();
    auto sim = StartSim({"--scenario", "sag", "--rate", "20", "--packets", "10", "--start-paused"});
    auto monitor = StartMonitor();
    sim->Signal(SIGUSR2);
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= 10; }, 10000));
    // SIGINT must end the monitor as cleanly as SIGTERM.
    monitor->Signal(SIGINT);
    EXPECT_EQ(monitor->Wait(10000), 0);
    // Voltage packets add a field: the frequency stays within a few mHz of 60 Hz, and the voltage
    // lies between 119 and 120.9.
    static const std::regex line(
        R"([\d:.]+,(59\.99\d|60\.00\d),1(19|20)\.\d,-?\d\.\d{3},-?\d\.\d{4})");
    for (const std::string& l : HourlyLines())
        EXPECT_TRUE(std::regex_match(l, line)) << l;
}

TEST_F(HeadlessLinkTest, WatchdogRestartsTheLinkWhenTheRecorderFallsSilent) {
    WriteIni();
    // 3 s of readings, then 20 s of silence: the watchdog must restart the link at ~18 s.
    auto sim = StartSim({"--rate", "10", "--pause-after", "3", "--pause-for", "20"});
    auto monitor = StartMonitor();
    ASSERT_TRUE(
        WaitUntil([&] { return Logged("No frequency change for 15 s, restarting."); }, 30000));
    const std::size_t beforeResume = HourlyLines().size();
    EXPECT_GT(beforeResume, 0u);
    // Readings come back after the pause, through the reopened port.
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() > beforeResume + 10; }, 20000));
    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);

    const std::vector<std::string> log = LogMessages();
    const auto restart =
        std::find(log.begin(), log.end(), "No frequency change for 15 s, restarting.");
    ASSERT_NE(restart, log.end());
    // At least three messages from the restart on, so that restart + 1 and restart + 2 exist.
    ASSERT_GE(log.end() - restart, 3);
    EXPECT_EQ(*(restart + 1), "Going offline.");
    EXPECT_EQ(*(restart + 2), "Going online.");
    // Exactly two onlines: the start and the single restart. Data kept flowing after that, so
    // "Offline - no data received." is never logged.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Going online."), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Offline - no data received."), 0);
}

TEST_F(HeadlessLinkTest, HeadlessMonitorReconnectsWhenTheRecorderComesBack) {
    WriteIni();
    auto sim = StartSim({"--rate", "10"});
    auto monitor = StartMonitor();
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= 10; }, 10000));
    sim->Signal(SIGTERM); // the recorder goes away, and its link with it
    ASSERT_EQ(sim->Wait(5000), 0);
    // The watchdog's restart cannot reopen the port.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return ReadWholeFile(Out("ondrix.err")).find("Cannot open port!") != std::string::npos;
        },
        30000));
    // Unlike a headless start with no port, a failed reopen leaves the monitor running.
    EXPECT_TRUE(monitor->Running());
    const std::size_t before = HourlyLines().size();
    sim = StartSim({"--rate", "10"});
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() > before + 10; }, 30000))
        << ReadWholeFile(Out("ondrix.err"));
    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);
    // Started, restarted without success (the failed open logged with the port's reason),
    // back once the recorder returned. (The watchdog keeps its own 15 s beat, so it may
    // restart the link once more when it runs out just before the first reading after the
    // return.)
    const std::vector<std::string> log = LogMessages();
    // At least six messages, so that indexes 0 to 5 exist.
    ASSERT_GE(log.size(), 6u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0], "Going online.");
    // The port closed itself on the error and says why.
    EXPECT_EQ(log[1].rfind("Port error: ", 0), 0u) << log[1];
    // "; closed" is 8 characters, so the message must end with it.
    EXPECT_EQ(log[1].substr(log[1].size() - 8), "; closed") << log[1];
    const std::vector<std::string> expected{"No frequency change for 15 s, restarting.",
                                            "Going offline."};
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.begin() + 4), expected)
        << ::testing::PrintToString(log);
    // The failed open logs the link path and the system's reason.
    EXPECT_EQ(log[4], "Cannot open port! " + Tty() + ": No such file or directory");
    EXPECT_EQ(log[5], "Going online.");
}

TEST_F(HeadlessLinkTest, ARecorderThatComesBackAtOnceIsReadAgainWithinTwoSeconds) {
    WriteIni();
    auto sim = StartSim({"--rate", "20"});
    auto monitor = StartMonitor();
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= 10; }, 10000));
    sim->Signal(SIGKILL); // gone without a word, its link left behind
    sim->Wait(5000);
    // A killed simulator leaves its link behind. Without removing it, StartSim's wait would
    // succeed at once on the stale link.
    std::filesystem::remove(Tty());
    const std::size_t before = HourlyLines().size();
    sim = StartSim({"--rate", "20"}); // a new one on the same link
    // Timing starts once the new link exists.
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() > before; }, 10000))
        << ReadWholeFile(Out("ondrix.err"));
    const auto resumed = std::chrono::steady_clock::now();
    EXPECT_LT(resumed - back, std::chrono::milliseconds(2000));
    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);
    const std::vector<std::string> log = LogMessages();
    // Exactly three messages (online, port error, online), so the quick return needed no watchdog
    // restart.
    ASSERT_EQ(log.size(), 3u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[1].rfind("Port error: ", 0), 0u) << log[1];
    EXPECT_EQ(log[2], "Going online.");
}

namespace {
// Milliseconds since midnight of a data line's "hh:nn:ss.zzz".
int64_t TimeOfDayMs(const std::string& line) {
    // For example, "13:05:07.250" gives ((13*60+5)*60+7)*1000+250 = 47107250.
    return ((std::stoll(line.substr(0, 2)) * 60 + std::stoll(line.substr(3, 2))) * 60 +
            std::stoll(line.substr(6, 2))) *
               1000 +
           std::stoll(line.substr(9, 3));
}
int64_t UtcTimeOfDayMs(std::chrono::system_clock::time_point t) {
    // Milliseconds since the epoch modulo 86400000 give the UTC time of day. The comparison below
    // therefore holds only if data lines are stamped in UTC.
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() %
           86400000;
}
} // namespace

TEST_F(HeadlessLinkTest, ARecorderAwayTenOrThirtySecondsIsReadAgainWithinTwoSecondsOfItsReturn) {
    WriteIni();
    auto sim = StartSim({"--rate", "20"});
    auto monitor = StartMonitor();
    // Two absences within one monitor run, the second one longer than the watchdog's 15 s.
    for (const int awaySeconds : {10, 30}) {
        ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= 10; }, 10000));
        sim->Signal(SIGKILL); // gone without a word
        sim->Wait(5000);
        std::filesystem::remove(Tty());
        std::this_thread::sleep_for(std::chrono::seconds(awaySeconds));
        const std::size_t before = HourlyLines().size();
        sim = StartSim({"--rate", "20"}); // back on the same link
        const int64_t back = UtcTimeOfDayMs(std::chrono::system_clock::now());
        ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() > before; }, 20000))
            << "away " << awaySeconds << " s: " << ReadWholeFile(Out("ondrix.err"));
        // Index before is the first line written after the simulator came back.
        const std::string first = HourlyLines()[before];
        // The first new reading must be stamped less than 2 s after the link reappeared.
        EXPECT_LT(TimeOfDayMs(first) - back, 2000) << "away " << awaySeconds << " s: " << first;
    }
    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);
    // Each port error the absences caused must mention "the device".
    for (const std::string& m : LogMessages()) {
        if (m.rfind("Port error: ", 0) == 0) {
            EXPECT_NE(m.find("the device"), std::string::npos) << m;
        }
    }
}
