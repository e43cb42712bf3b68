// ondrix publishing to a real broker: playback, live runs over a pseudo-terminal, a
// broker that goes away for a while, and the end of the monitor by signal.
#include "E2eFixture.h"
#include "PublishPayload.h"
#include "TestBroker.h"

#include <csignal>
#include <regex>
#include <sys/stat.h>

namespace {

// Every topic the tests check lies under this prefix, and WriteMqttIni hands the same text to the
// monitor, so both sides stay in step when it changes.
constexpr const char* Prefix = "test/ondrix";

// Joins the prefix and a name with a slash, e.g. Topic("status") gives "test/ondrix/status".
std::string Topic(const std::string& name) {
    return std::string(Prefix) + "/" + name;
}

// A playback file of frequencies: calm, a step down, calm, over-frequency, calm,
// under-frequency, calm; each stretch long enough for its events to be recorded.
std::string DisturbedGridFile() {
    // Seven stretches of 200 lines each make the 1400 played lines that the tests expect as hourly
    // lines.
    const double levels[] = {60.0, 59.96, 60.0, 60.08, 60.0, 59.90, 60.0};
    std::string text;
    // i counts across all stretches, so the ripple (i % 5) * 0.0004 adds 0 to 0.0016 Hz; the fifth
    // line overall, i = 4, of the first stretch is 60.0 + 0.0016.
    int i = 0;
    for (const double level : levels)
        for (int n = 0; n < 200; ++n, ++i)
            text += std::to_string(level + (i % 5) * 0.0004) + "\n";
    return text;
}

// The run's id as the status carries it: 16 hex digits, the same online and offline.
void ExpectOnlineThenOffline(const std::vector<std::string>& statuses) {
    // Exactly two statuses are expected from a playback: one when it comes online and one when it
    // goes offline.
    ASSERT_EQ(statuses.size(), 2u);
    const std::size_t at = statuses[0].find("\"run\": \"");
    ASSERT_NE(at, std::string::npos) << statuses[0];
    // 8 is the length of the text searched for, so the id starts right after its opening quote; an
    // id shorter than 16 characters then fails the regex below.
    const std::string run = statuses[0].substr(at + 8, 16);
    EXPECT_TRUE(std::regex_match(run, std::regex("[0-9a-f]{16}"))) << statuses[0];
    // Whole payloads are compared, so key order, spacing and the settings' names all matter; the
    // offline status carries only the state and the same run id.
    EXPECT_EQ(statuses,
              (std::vector<std::string>{R"({"state": "online", "run": ")" + run +
                                            R"(", "location": "Vavuvava", "device": "Ondrix #1", )"
                                            R"("company": "ACME"})",
                                        R"({"state": "offline", "run": ")" + run + "\"}"}));
}

// Splits a record line into fields.size() parts at commas; only the last part is taken without a
// search, so it keeps the rest of the line, commas included.
TTriggerFields FieldsOf(const std::string& recordLine) {
    TTriggerFields fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t comma =
            i + 1 < fields.size() ? recordLine.find(',', start) : std::string::npos;
        fields[i] = recordLine.substr(start, comma == std::string::npos ? std::string::npos
                                                                        : comma - start);
        start = comma + 1;
    }
    return fields;
}

// Each test gets a plain broker from SetUp in its own directory; subclasses may start a TLS one
// instead through StartBroker.
class MqttPublishTest : public E2eFixture {
protected:
    // nullptr: no certificates, so the broker serves only its plain port.
    void SetUp() override { StartBroker(nullptr); }
    // The directory must exist before the broker is made in it; Start comes last, so the broker's
    // ports are known before any settings are written.
    void StartBroker(const TTestCertificates* tls) {
        std::filesystem::create_directories(BrokerDir());
        FBroker = std::make_unique<TTestBroker>(BrokerDir(), tls);
        FBroker->Start();
    }

    // Under the test's temporary directory, so every test's broker files start empty.
    std::string BrokerDir() const { return FDir.File("broker"); }
    // The monitor's settings with publishing on; extra lines go into [MQTT].
    void WriteMqttIni(const std::string& extraMqtt = "") {
        // Plain publishing to the fixture broker's port; TLS tests pass their port to the
        // overload.
        WriteMqttIni(FBroker->Port(), extraMqtt);
    }
    // The settings use CRLF line ends, and extraMqtt lands inside [MQTT] after the prefix, so each
    // extra line must end in "\r\n" itself.
    void WriteMqttIni(int port, const std::string& extraMqtt) {
        WriteIni("", "[MQTT]\r\nEnabled=1\r\nHost=127.0.0.1\r\nPort=" + std::to_string(port) +
                         "\r\nTopic Prefix=" + Prefix + "\r\n" + extraMqtt);
    }
    // A headless playback of the disturbed grid at simulated pace; its exit code.
    int PlayDisturbedGrid() {
        // The simulated clock and fixed start make the readings' date and times the same on every
        // run, which the expected reading messages below rely on.
        WriteWholeFile(Out("play.txt"), DisturbedGridFile());
        return RunToEnd(Ondrix(),
                        {"--headless", "--ini", Ini(), "--playback", Out("play.txt"), "--clock",
                         "simulated", "--start", "2025-03-09T13:59:00Z"},
                        Out("out"), Out("err"), 60000);
    }
    // Every record line the monitor wrote, both record files.
    std::vector<std::string> RecordLines() const {
        // Only the two record files count; other data files, such as the hourly and clock files,
        // are left out.
        std::vector<std::string> lines;
        for (const auto& [name, bytes] : DataFiles())
            if (name.find(",trigger.csv") != std::string::npos ||
                name.find(",volt_change.csv") != std::string::npos)
                for (const std::string& line : ReadFileLines(Data() + name))
                    lines.push_back(line);
        return lines;
    }
    // The event messages the record lines should have given, in the same order.
    std::vector<std::string> ExpectedEvents(std::vector<std::string> lines) const {
        // Each record line is turned into its expected event message by the shared payload code;
        // sorting lets the result be compared with the received events whatever order they arrived
        // in.
        std::vector<std::string> payloads;
        for (const std::string& line : lines)
            payloads.push_back(EventPayload(FieldsOf(line), RecordStartTime(FieldsOf(line))));
        std::sort(payloads.begin(), payloads.end());
        return payloads;
    }
    std::vector<std::string> Sorted(std::vector<std::string> v) const {
        std::sort(v.begin(), v.end());
        return v;
    }
    // Polls the retained status until its state equals the wanted one or timeoutMs passes; an
    // empty retained message never matches a real state.
    bool RetainedStatusBecomes(const std::string& status, int timeoutMs) {
        return WaitUntil([&] { return StatusState(FBroker->Retained(Topic("status"))) == status; },
                         timeoutMs);
    }

    std::unique_ptr<TTestBroker> FBroker;
};

} // namespace

TEST_F(MqttPublishTest, PlaybackGivesOneReadingPerPlayedLineAndOneEventPerRecordLine) {
    WriteMqttIni();
    TTestSubscriber subscriber(*FBroker, std::string(Prefix) + "/#", FDir.Dir());
    // A failed playback shows its error output.
    ASSERT_EQ(PlayDisturbedGrid(), 0) << ReadWholeFile(Out("err"));
    // "offline" comes after everything else the run published.
    ASSERT_TRUE(WaitUntil([&] { return subscriber.Payloads(Topic("status")).size() >= 2; }, 10000));
    ExpectOnlineThenOffline(subscriber.Payloads(Topic("status")));

    const std::vector<std::string> hourly = HourlyLines();
    const std::vector<std::string> readings = subscriber.Payloads(Topic("reading"));
    // 1400 is the 7 × 200 lines of DisturbedGridFile: one hourly line per played line.
    ASSERT_EQ(hourly.size(), 1400u);
    // One reading message per hourly line, in the same order, so index i pairs them.
    ASSERT_EQ(readings.size(), hourly.size());
    for (std::size_t i = 0; i < hourly.size(); ++i) {
        // "hh:nn:ss.zzz,f,D,R" against the message of the same reading.
        const TTriggerFields f = FieldsOf(hourly[i] + ",,");
        // The date part is fixed by the playback's start time; seq counts from 1, so the first
        // reading carries seq 1.
        const std::string expected = "{\"time\": \"2025-03-09T" + f[0] +
                                     "Z\", \"frequency\": " + f[1] + ", \"delta\": " + f[2] +
                                     ", \"rocof\": " + f[3] +
                                     ", \"seq\": " + std::to_string(i + 1) + "}";
        ASSERT_EQ(readings[i], expected) << "reading " << i;
    }

    const std::vector<std::string> records = RecordLines();
    ASSERT_GE(records.size(), 4u); // steps, over- and under-frequency
    // Every record line must have given exactly one event message, none more.
    EXPECT_EQ(Sorted(subscriber.Payloads(Topic("event"))), ExpectedEvents(records));
    // The active triggers as the status bar showed them, ending quiet and kept by the broker.
    const std::vector<std::string> active = subscriber.Payloads(Topic("active"));
    ASSERT_FALSE(active.empty());
    // At least one active-trigger message named the over-frequency trigger during the run.
    EXPECT_NE(std::find(active.begin(), active.end(), "Over"), active.end());
    EXPECT_EQ(active.back(), "No active triggers");
    // The retained copy is what a newcomer to the broker would see after the run.
    EXPECT_EQ(FBroker->Retained(Topic("active")), "No active triggers");
    // Home Assistant discovery is off unless asked for.
    EXPECT_EQ(FBroker->Retained("homeassistant/sensor/test_ondrix_frequency/config"), "");
}

// With a client id set, sensor ids and config topics are built from it, e.g. "meter-1_frequency".
TEST_F(MqttPublishTest, HomeAssistantDiscoveryLeavesTheSensorsConfigurationsWithTheBroker) {
    WriteMqttIni("Home Assistant Discovery=1\r\nClient ID=meter-1\r\n");
    ASSERT_EQ(PlayDisturbedGrid(), 0) << ReadWholeFile(Out("err"));
    // Frequency and voltage both take their state from the reading topic; the active sensor reads
    // the active topic.
    for (const auto& [sensor, stateTopic] :
         std::initializer_list<std::pair<const char*, const char*>>{
             {"frequency", "reading"}, {"voltage", "reading"}, {"active", "active"}}) {
        const std::string config =
            FBroker->Retained(std::string("homeassistant/sensor/meter-1_") + sensor + "/config");
        // Each config must name its own id, its state topic and the status topic for availability.
        EXPECT_NE(config.find("\"unique_id\": \"meter-1_" + std::string(sensor) + "\""),
                  std::string::npos)
            << sensor << ": " << config;
        EXPECT_NE(config.find("\"state_topic\": \"" + Topic(stateTopic) + "\""), std::string::npos)
            << sensor;
        EXPECT_NE(config.find("\"availability_topic\": \"" + Topic("status") + "\""),
                  std::string::npos)
            << sensor;
    }
    // After the clean end the sensors show as unavailable.
    EXPECT_EQ(StatusState(FBroker->Retained(Topic("status"))), "offline");
}

// A live run over a pseudo-terminal: the clock file beside the records gets a line at the
// start and at the end, the end's with the link's delay over the run, and the retained
// status carries the same figures in its "clock" object before it says "offline".
TEST_F(MqttPublishTest, ClockFileAndStatusCarryTheLinksDelay) {
    // A live run, not a playback, so the monitor reads the simulator through the pseudo-terminal.
    WriteMqttIni();
    TTestSubscriber subscriber(*FBroker, Topic("status"), FDir.Dir());
    auto sim = StartSim({"--rate", "20"});
    auto monitor = StartMonitor();
    // 40 lines take about two seconds at 20 readings a second.
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= 40; }, 15000));
    monitor->Signal(SIGTERM);
    // A clean stop must exit with 0; the error output is shown otherwise.
    ASSERT_EQ(monitor->Wait(10000), 0) << ReadWholeFile(Out("ondrix.err"));
    sim->Signal(SIGTERM);
    sim->Wait(5000);
    // Counted after both processes stopped, so the hourly file no longer grows and the packet
    // count below can be compared with it.
    const std::size_t readings = HourlyLines().size();

    std::vector<std::string> lines;
    // 10 is the length of ",clock.csv", so this is a suffix test; if several clock files existed,
    // the last one listed would be read.
    for (const auto& [name, bytes] : DataFiles())
        if (name.size() > 10 && name.substr(name.size() - 10) == ",clock.csv")
            lines = ReadFileLines(Data() + name);
    ASSERT_GE(lines.size(), 3u) << "header, start, stop";
    // rfind at position 0 tests that the header starts with these columns.
    EXPECT_EQ(lines[0].rfind("Time,Event,Synchronised,", 0), 0u);
    EXPECT_NE(lines[1].find(",start,"), std::string::npos) << lines[1];
    // ...,stop,<sync>,<est>,<max>,<offset>,<pps>,<step>,<p50>,<p99>,<max>,<packets>
    static const std::regex stop(
        R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3},stop,[01],[0-9.]+,[0-9.]+,-?[0-9.]+,[a-z ]*,,)"
        R"(([0-9]+\.[0-9]{3}),([0-9]+\.[0-9]{3}),([0-9]+\.[0-9]{3}),([0-9]+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines.back(), m, stop)) << lines.back();
    const double p50 = std::stod(m[1]), p99 = std::stod(m[2]), max = std::stod(m[3]);
    EXPECT_LE(p50, p99);
    EXPECT_LE(p99, max);
    // Under 1000 ms means every packet was stamped within a second of being read.
    EXPECT_LT(max, 1000.0) << "a packet is stamped within a second of its read";
    EXPECT_EQ(std::stoul(m[4]), readings) << "every reading came through the port";

    ASSERT_TRUE(WaitUntil(
        [&] { return StatusState(FBroker->Retained(Topic("status"))) == "offline"; }, 5000));
    const std::vector<std::string> statuses = subscriber.Payloads(Topic("status"));
    // At least the start status, a status with the clock figures and the final offline one.
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses.back().rfind(R"({"state": "offline", "run": ")", 0), 0u) << statuses.back();
    // The last online status, sent before offline, must carry the clock file's delay figures as
    // the same text, digit for digit.
    const std::string& last = statuses[statuses.size() - 2];
    EXPECT_EQ(last.rfind(R"({"state": "online", "run": ")", 0), 0u) << last;
    EXPECT_NE(last.find(R"("company": "ACME", "clock": {"synchronised": )"), std::string::npos)
        << last;
    EXPECT_NE(last.find(R"("link_delay_ms": {"p50": )" + std::string(m[1]) + R"(, "p99": )" +
                        std::string(m[2]) + R"(, "max": )" + std::string(m[3]) +
                        R"(, "packets": )" + std::string(m[4]) + "}"),
              std::string::npos)
        << last;
    // The first status carrying a clock object comes from the start, before any delay was
    // measured, so its delay is null.
    const auto first = std::find_if(statuses.begin(), statuses.end(), [](const std::string& s) {
        return s.find(R"("clock": )") != std::string::npos;
    });
    ASSERT_NE(first, statuses.end());
    EXPECT_NE(first->find(R"("link_delay_ms": null)"), std::string::npos)
        << "nothing measured at the start: " << *first;
}

// Runs the same test once per signal given by INSTANTIATE_TEST_SUITE_P below.
class MqttStatusOnSignal : public MqttPublishTest, public ::testing::WithParamInterface<int> {};

TEST_P(MqttStatusOnSignal, RetainedStatusIsOnlineWhileRunningAndOfflineAfterTheEnd) {
    WriteMqttIni();
    auto sim = StartSim({"--rate", "10"});
    auto monitor = StartMonitor();
    ASSERT_TRUE(RetainedStatusBecomes("online", 10000)) << ReadWholeFile(Out("ondrix.err"));
    // Five hourly lines show readings are flowing before the signal is sent.
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= 5; }, 10000));
    EXPECT_EQ(StatusState(FBroker->Retained(Topic("status"))), "online");
    // SIGTERM: a clean stop says "offline" itself; SIGKILL: the broker sends the will.
    monitor->Signal(GetParam());
    // The exit code is not checked, since a killed monitor cannot exit cleanly.
    monitor->Wait(10000);
    EXPECT_TRUE(RetainedStatusBecomes("offline", 5000)) << FBroker->Retained(Topic("status"));
}

// The name function gives the two runs readable names, "Sigterm" and "Sigkill".
INSTANTIATE_TEST_SUITE_P(Signals, MqttStatusOnSignal, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM ? "Sigterm" : "Sigkill");
                         });

// A settings change (the dialog's Ok, SIGHUP) takes effect at once: the publisher says
// goodbye under the old settings and starts again under the new ones, or stays off.
TEST_F(MqttPublishTest, ChangedSettingsRestartPublishingWithoutRestartingTheMonitor) {
    WriteMqttIni();
    auto sim = StartSim({"--rate", "10"});
    auto monitor = StartMonitor();
    ASSERT_TRUE(RetainedStatusBecomes("online", 10000)) << ReadWholeFile(Out("ondrix.err"));

    // The subscriber starts before the change, so it sees the first messages under the new prefix.
    const std::string moved = "test/moved";
    TTestSubscriber subscriber(*FBroker, moved + "/#", FDir.Dir());
    // Written by hand because the prefix differs from the one WriteMqttIni uses.
    WriteIni("", "[MQTT]\r\nEnabled=1\r\nHost=127.0.0.1\r\nPort=" +
                     std::to_string(FBroker->Port()) + "\r\nTopic Prefix=" + moved + "\r\n");
    monitor->Signal(SIGHUP);
    // The old prefix's retained status must turn offline, so nothing under it claims to be online.
    EXPECT_TRUE(RetainedStatusBecomes("offline", 5000)) << "the old prefix says goodbye";
    ASSERT_TRUE(WaitUntil(
        [&] { return StatusState(FBroker->Retained(moved + "/status")) == "online"; }, 5000));
    ASSERT_TRUE(
        WaitUntil([&] { return subscriber.Payloads(moved + "/reading").size() >= 5; }, 10000));

    // Switched off: "offline" under the new prefix, and the monitor records on.
    WriteIni("", "[MQTT]\r\nEnabled=0\r\nHost=127.0.0.1\r\nPort=" +
                     std::to_string(FBroker->Port()) + "\r\nTopic Prefix=" + moved + "\r\n");
    // Publishing is switched off, but the monitor must keep running and recording.
    monitor->Signal(SIGHUP);
    ASSERT_TRUE(WaitUntil(
        [&] { return StatusState(FBroker->Retained(moved + "/status")) == "offline"; }, 5000));
    const std::size_t readingsWhenOff = subscriber.Payloads(moved + "/reading").size();
    const std::size_t linesWhenOff = HourlyLines().size();
    // Ten more lines are about a second at rate 10; over that time no reading may reach the new
    // prefix.
    ASSERT_TRUE(WaitUntil([&] { return HourlyLines().size() >= linesWhenOff + 10; }, 10000));
    EXPECT_EQ(subscriber.Payloads(moved + "/reading").size(), readingsWhenOff);
    EXPECT_TRUE(monitor->Running());
    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);
}

// Home Assistant keeps a sensor until its retained configuration is emptied: switching
// discovery off takes the sensors away, another restart of publishing keeps them.
TEST_F(MqttPublishTest, SwitchingDiscoveryOffRemovesTheSensorsFromTheBroker) {
    // Only the frequency sensor is checked while discovery is on; all three are checked once it is
    // off.
    const std::string config = "homeassistant/sensor/meter-1_frequency/config";
    TTestSubscriber subscriber(*FBroker, Topic("status"), FDir.Dir());
    // Publishing restarted: "offline", then "online" again.
    auto restartWith = [&](const std::string& extraMqtt, std::unique_ptr<TChildProcess>& monitor) {
        // A restart of publishing sends two statuses, offline then online, so the wait is for two
        // more than before.
        const std::size_t statuses = subscriber.Payloads(Topic("status")).size();
        // Client ID stays the same on every restart, so the sensor topics keep their names.
        WriteMqttIni("Client ID=meter-1\r\n" + extraMqtt);
        monitor->Signal(SIGHUP);
        ASSERT_TRUE(WaitUntil(
            [&] { return subscriber.Payloads(Topic("status")).size() >= statuses + 2; }, 5000));
        EXPECT_EQ(StatusState(subscriber.Payloads(Topic("status")).back()), "online");
    };
    WriteMqttIni("Client ID=meter-1\r\nHome Assistant Discovery=1\r\n");
    auto sim = StartSim({"--rate", "10"});
    auto monitor = StartMonitor();
    ASSERT_TRUE(RetainedStatusBecomes("online", 10000)) << ReadWholeFile(Out("ondrix.err"));
    // With discovery on, the broker must hold the sensor's configuration.
    ASSERT_NE(FBroker->Retained(config), "");

    // Another setting changes while discovery stays on, so the publisher restarts with the same
    // sensors.
    restartWith("Home Assistant Discovery=1\r\nReadings Every=2\r\n", monitor);
    EXPECT_NE(FBroker->Retained(config), "") << "the same sensors go on";

    // No discovery line: it is off by default, and the restart must empty every sensor's retained
    // config.
    restartWith("", monitor);
    for (const char* sensor : {"frequency", "voltage", "active"})
        EXPECT_EQ(
            FBroker->Retained(std::string("homeassistant/sensor/meter-1_") + sensor + "/config"),
            "")
            << sensor;
    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);
}

TEST_F(MqttPublishTest, BrokerGoneForTenSecondsLosesNoReadingAndEveryEventArrivesAfterwards) {
    WriteMqttIni();
    TTestSubscriber subscriber(*FBroker, std::string(Prefix) + "/#", FDir.Dir());
    // 50 s of over-frequency at 20 packets/s: events at about 20-25 s and 40-45 s.
    const int packets = 1000;
    // 1000 packets at 20 a second make the 50 s run; the simulator starts paused.
    auto sim = StartSim({"--scenario", "over", "--rate", "20", "--packets", std::to_string(packets),
                         "--start-paused"});
    auto monitor = StartMonitor();
    ASSERT_TRUE(RetainedStatusBecomes("online", 10000)) << ReadWholeFile(Out("ondrix.err"));
    sim->Signal(SIGUSR2);
    // The outage is timed from this signal: the broker is away from 15 s to 25 s.
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(start + std::chrono::seconds(15));
    FBroker->Stop();
    // Record counts at the stop and at the restart; a larger second count shows an event was
    // recorded while the broker was away.
    const std::size_t recordsAtStop = RecordLines().size();
    std::this_thread::sleep_until(start + std::chrono::seconds(25));
    const std::size_t recordsAtRestart = RecordLines().size();
    FBroker->Start();
    EXPECT_GT(recordsAtRestart, recordsAtStop) << "no event fell into the outage";

    // Waits for every packet to be recorded, up to 45 s, well past the 50 s run's remaining time.
    ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(HourlyLines().size()) >= packets; }, 45000))
        << HourlyLines().size() << " lines";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);
    // Exactly one hourly line per packet: recording lost nothing during the outage.
    EXPECT_EQ(HourlyLines().size(), static_cast<std::size_t>(packets));

    const std::vector<std::string> records = RecordLines();
    // Events recorded during the outage must all arrive once the broker is back.
    ASSERT_TRUE(WaitUntil(
        [&] { return subscriber.Payloads(Topic("event")).size() >= records.size(); }, 10000));
    EXPECT_EQ(Sorted(subscriber.Payloads(Topic("event"))), ExpectedEvents(records));
    // The outage is told once per kind of failure, and the recovery once.
    const std::vector<std::string> log = LogMessages();
    // Counts log messages that begin with the given text.
    const auto count = [&](const std::string& start) {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& m) { return m.rfind(start, 0) == 0; });
    };
    // The reconnect is told exactly once, and the failure once or twice, one line per kind of
    // failure.
    EXPECT_EQ(count("MQTT: connected to 127.0.0.1:" + std::to_string(FBroker->Port()) + " again"),
              1);
    EXPECT_GE(count("MQTT: cannot reach "), 1);
    EXPECT_LE(count("MQTT: cannot reach "), 2);
}

TEST_F(MqttPublishTest, PasswordFileReadableByOthersIsRefusedAndTheMonitorRecordsOn) {
    const std::string passwordFile = FDir.File("mqtt-password");
    WriteWholeFile(passwordFile, "s3cret\n");
    ::chmod(passwordFile.c_str(), 0644);
    WriteMqttIni("Username=ondrix\r\nPassword File=" + passwordFile + "\r\n");
    ASSERT_EQ(PlayDisturbedGrid(), 0);
    // The exact message names the file, its mode and the chmod command that fixes it.
    const std::string refusal = "MQTT password file " + passwordFile +
                                " is readable by other users (mode 0644); refused. Make it "
                                "private with: chmod 600 " +
                                passwordFile;
    EXPECT_NE(ReadWholeFile(Out("err")).find(refusal), std::string::npos)
        << ReadWholeFile(Out("err"));
    EXPECT_TRUE(Logged(refusal));
    // The password itself never appears in the error output.
    EXPECT_EQ(ReadWholeFile(Out("err")).find("s3cret"), std::string::npos);
    // Recording is complete despite the refusal: all 1400 played lines.
    EXPECT_EQ(HourlyLines().size(), 1400u);
    // Empty retained status: the monitor never connected.
    EXPECT_EQ(FBroker->Retained(Topic("status")), ""); // never connected
}

namespace {

// The broker speaks TLS on a second port, with a certificate from a CA of the test's own;
// the subscriber listens on the plain port.
class MqttTlsTest : public MqttPublishTest {
protected:
    // Replaces the base SetUp, so only the broker with certificates is started, never a plain one
    // before it.
    void SetUp() override {
        const std::string dir = FDir.File("certificates");
        std::filesystem::create_directories(dir);
        FCertificates = MakeTestCertificates(dir);
        StartBroker(&FCertificates);
    }
    TTestCertificates FCertificates;
};

} // namespace

TEST_F(MqttTlsTest, ABrokerCertifiedByTheCAFileGetsEveryReading) {
    // The monitor connects on the TLS port and trusts the test's CA file.
    WriteMqttIni(FBroker->TlsPort(), "Use TLS=1\r\nCA File=" + FCertificates.CAFile + "\r\n");
    TTestSubscriber subscriber(*FBroker, std::string(Prefix) + "/#", FDir.Dir());
    ASSERT_EQ(PlayDisturbedGrid(), 0) << ReadWholeFile(Out("err"));
    ASSERT_TRUE(WaitUntil([&] { return subscriber.Payloads(Topic("status")).size() >= 2; }, 10000))
        << ReadWholeFile(Out("err"));
    ExpectOnlineThenOffline(subscriber.Payloads(Topic("status")));
    // Every reading arrived over TLS: one per hourly line.
    EXPECT_EQ(subscriber.Payloads(Topic("reading")).size(), HourlyLines().size());
    EXPECT_EQ(Sorted(subscriber.Payloads(Topic("event"))), ExpectedEvents(RecordLines()));
    EXPECT_TRUE(Logged("MQTT: publishing to 127.0.0.1:" + std::to_string(FBroker->TlsPort()) +
                       " under " + Prefix + "/"));
}

// Each usual cause is named in the log, and the broker is never trusted. A broker of its
// own serves each certificate; the client always connects to 127.0.0.1.
TEST_F(MqttTlsTest, ACertificateThatIsRefusedIsRefusedWithItsReason) {
    // Copies of the test's certificates with only the served certificate swapped for the expired
    // or wrong-host one.
    TTestCertificates expired = FCertificates, otherHost = FCertificates;
    expired.CertFile = FCertificates.ExpiredCertFile;
    otherHost.CertFile = FCertificates.OtherHostCertFile;
    // served null means the fixture broker's own certificate; settings are extra [MQTT] lines;
    // reason is the text expected after the address in the log.
    struct {
        const char* name;
        const TTestCertificates* served;
        std::string settings;
        std::string reason;
    } cases[] = {
        {"another CA", nullptr, "CA File=" + FCertificates.OtherCAFile + "\r\n", "TLS: unknown CA"},
        // The test's CA is none of the system's.
        {"the system's CAs", nullptr, "", "TLS: unknown CA"},
        {"expired", &expired, "CA File=" + FCertificates.CAFile + "\r\n",
         "TLS: the broker's certificate has expired"},
        {"another host", &otherHost, "CA File=" + FCertificates.CAFile + "\r\n",
         "TLS: host-name mismatch: the broker's certificate is not made out to 127.0.0.1"},
    };
    // Each case runs a whole playback into the same data directory, so hourly lines add up across
    // cases and are counted from linesBefore.
    for (const auto& c : cases) {
        std::unique_ptr<TTestBroker> own;
        if (c.served) {
            const std::string dir = FDir.File(std::string("broker-") + c.name);
            std::filesystem::create_directories(dir);
            own = std::make_unique<TTestBroker>(dir, c.served);
            own->Start();
        }
        // A case with its own certificate uses its own broker; the others use the fixture's.
        const TTestBroker& broker = own ? *own : *FBroker;
        WriteMqttIni(broker.TlsPort(), "Use TLS=1\r\n" + c.settings);
        const std::size_t linesBefore = HourlyLines().size();
        ASSERT_EQ(PlayDisturbedGrid(), 0) << c.name;
        // The log line must start with the address and the reason; anything after it is not
        // checked.
        const std::string expected =
            "MQTT: cannot reach 127.0.0.1:" + std::to_string(broker.TlsPort()) + ": " + c.reason;
        const std::vector<std::string> log = LogMessages();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [&](const std::string& m) { return m.rfind(expected, 0) == 0; }))
            << c.name << ": " << ReadWholeFile(Out("err"));
        // No retained status shows the monitor was never let in.
        EXPECT_EQ(broker.Retained(Topic("status")), "") << c.name; // never connected
        // Recording never waits for the broker.
        EXPECT_EQ(HourlyLines().size() - linesBefore, 1400u) << c.name;
    }
}

// libmosquitto would say "Invalid function arguments provided".
TEST_F(MqttTlsTest, AMissingCAFileIsToldAsMissing) {
    // The file is never created, so the path names a missing file.
    const std::string missing = FDir.File("certificates/gone.crt");
    WriteMqttIni(FBroker->TlsPort(), "Use TLS=1\r\nCA File=" + missing + "\r\n");
    ASSERT_EQ(PlayDisturbedGrid(), 0);
    // The message names the path and the setting to check, and says publishing is off.
    const std::string told = "MQTT: the CA file " + missing +
                             " is missing. Check \"CA File\" in section [MQTT]. Publishing is off.";
    EXPECT_NE(ReadWholeFile(Out("err")).find(told), std::string::npos) << ReadWholeFile(Out("err"));
    EXPECT_TRUE(Logged(told));
    // Recording still takes all 1400 played lines.
    EXPECT_EQ(HourlyLines().size(), 1400u);
}
