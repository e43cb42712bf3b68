// SIGHUP (systemctl reload) makes the headless monitor read its settings file again while
// the recorder goes on sending: the new settings hold from then on, and no reading is lost
// or written twice.
#include "E2eFixture.h"

#include <csignal>

namespace {
using HeadlessReloadTest = E2eFixture;

// Every reading counts (no median), and an over-frequency event ends as soon as the
// frequency is back under the threshold: the simulator's noise of +-2 mHz around 60 Hz
// then starts and ends events all the time once the threshold is 60.000 Hz.
std::string OverUnder(const std::string& overTrigger) {
    return "[Over Under]\r\nOver Trigger=" + overTrigger +
           "\r\nOU Trigger Delay=100\r\nOU Hysteresis=0.0005\r\n";
}

std::vector<std::string> TriggerRecords(const std::map<std::string, std::string>& files) {
    std::vector<std::string> records;
    for (const auto& [name, bytes] : files)
        if (name.size() > 12 && name.compare(name.size() - 12, 12, ",trigger.csv") == 0)
            for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos;
                 at = end + 2)
                records.push_back(bytes.substr(at, end - at));
    return records;
}
} // namespace

TEST_F(HeadlessReloadTest, NewThresholdHoldsAfterSighupAndEveryPacketIsOneLine) {
    const std::string general = "Average Reading Samples=1\r\n";
    WriteIni(general, OverUnder("60.050"));
    const int packets = 140;
    auto sim = StartSim({"--rate", "20", "--packets", std::to_string(packets), "--start-paused"});
    auto monitor = StartMonitor();
    sim->Signal(SIGUSR2);
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= 30; }, 10000));
    EXPECT_TRUE(TriggerRecords(DataFiles()).empty()) << "no reading comes near 60.050 Hz";

    // The new file replaces the old one the way an editor saves it.
    WriteWholeFile(Out("edited.ini"), IniText(general, OverUnder("60.000")));
    std::filesystem::rename(Out("edited.ini"), Ini());
    monitor->Signal(SIGHUP);
    ASSERT_TRUE(WaitUntil([&] { return Logged("Settings reloaded"); }, 5000))
        << ReadWholeFile(Out("ondrix.err"));
    EXPECT_NE(ReadWholeFile(Out("ondrix.err")).find("Settings reloaded\n"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return !TriggerRecords(DataFiles()).empty(); }, 10000))
        << "the new threshold starts over-frequency events";

    // A settings file that has gone away keeps the running settings: a reload would
    // otherwise send the data to the default folder.
    std::filesystem::rename(Ini(), Out("away.ini"));
    monitor->Signal(SIGHUP);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return ReadWholeFile(Out("ondrix.err")).find("the running settings are kept") !=
                   std::string::npos;
        },
        5000));

    ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(HourlyLines().size()) >= packets; }, 20000))
        << HourlyLines().size() << " lines";
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // nothing more may come
    EXPECT_TRUE(monitor->Running());
    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);
    sim->Signal(SIGTERM);
    EXPECT_EQ(sim->Wait(5000), 0);
    EXPECT_NE(ReadWholeFile(Out("sim.out")).find("sent " + std::to_string(packets) + " packets"),
              std::string::npos);

    EXPECT_EQ(static_cast<int>(HourlyLines().size()), packets);
    const std::vector<std::string> log = LogMessages();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Settings reloaded"), 1);
    const std::vector<std::string> records = TriggerRecords(DataFiles());
    ASSERT_FALSE(records.empty());
    for (const std::string& r : records)
        EXPECT_EQ(r.substr(r.rfind(',') + 1), "Over 60.000") << r;
}

// An editor or a configuration tool caught mid-write leaves an empty or cut-off file; applied,
// it would turn a 50 Hz site into a 60 Hz one (a false 10 Hz step among the records) and send
// the log and the data to the working folder. Each such reload is refused in one line.
TEST_F(HeadlessReloadTest, AnEmptyOrCutOffFileIsRefusedAndTheSiteStaysAsItWas) {
    const std::string general = "Base Frequency=50\r\nAverage Reading Samples=1\r\n";
    const std::string more = "[Over Under]\r\nOver Trigger=50.050\r\nUnder Trigger=49.940\r\n";
    WriteIni(general, more);
    const std::string good = IniText(general, more);
    const std::string workingDir = Out("cwd");
    std::filesystem::create_directories(workingDir);
    auto sim = StartSim({"--rate", "20"});
    auto monitor = StartMonitor(workingDir);
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= 20; }, 10000));

    auto refusals = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : TextLines(ReadWholeFile(Out("ondrix.err"))))
            if (line.find("was not applied") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    struct TCase {
        std::string Text, Reason;
    } const cases[] = {
        {"", "it is empty"},
        {good.substr(0, good.find("Base Frequency") + 9), "line 4 is no section"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        WriteWholeFile(Ini(), cases[i].Text);
        monitor->Signal(SIGHUP);
        ASSERT_TRUE(WaitUntil([&] { return refusals().size() == i + 1; }, 5000))
            << ReadWholeFile(Out("ondrix.err"));
        EXPECT_NE(refusals()[i].find(cases[i].Reason), std::string::npos) << refusals()[i];
        EXPECT_NE(refusals()[i].find("the running settings are kept"), std::string::npos);
        const std::size_t before = HourlyLines().size();
        ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= before + 20; }, 10000));
    }
    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);
    sim->Signal(SIGTERM);
    sim->Wait(5000);

    for (const std::string& line : HourlyLines()) {
        const std::string frequency = line.substr(line.find(',') + 1, 2);
        EXPECT_TRUE(frequency == "49" || frequency == "50") << line;
    }
    for (const auto& [name, bytes] : DataFiles())
        EXPECT_EQ(name.find("trigger.csv"), std::string::npos) << name << ": " << bytes;
    EXPECT_TRUE(std::filesystem::is_empty(workingDir)) << "nothing goes to the working folder";
    EXPECT_EQ(refusals().size(), 2u);
    const std::vector<std::string> log = LogMessages();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& m) {
                                return m.find("was not applied") != std::string::npos;
                            }),
              2);
    EXPECT_FALSE(Logged("Settings reloaded"));
}

TEST_F(HeadlessReloadTest, NoDataDirectoryRefusesTheStart) {
    WriteWholeFile(Ini(), "[General]\r\nCom port=" + Tty() + "\r\nBase Frequency=50\r\n");
    const std::string workingDir = Out("cwd");
    std::filesystem::create_directories(workingDir);
    TChildProcess monitor(Ondrix(), {"--headless", "--ini", Ini()}, Out("ondrix.out"),
                          Out("ondrix.err"), workingDir);
    EXPECT_EQ(monitor.Wait(10000), 1);
    EXPECT_NE(ReadWholeFile(Out("ondrix.err")).find("\"Data Directory\" in section [General]"),
              std::string::npos)
        << ReadWholeFile(Out("ondrix.err"));
    EXPECT_TRUE(std::filesystem::is_empty(workingDir));
}
