// MQTT faults an operator could not see before: a link that freezes without a FIN or an
// RST (a relay stopped with SIGSTOP), and a broker password rotated while the monitor runs.
#include "E2eFixture.h"
#include "TestBroker.h"

#include <sys/stat.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <regex>
#include <set>

namespace {

constexpr const char* Prefix = "test/ondrix";
constexpr int KeepAliveSeconds = 5;
constexpr int Rate = 20; // readings per second

std::string Topic(const std::string& name) {
    return std::string(Prefix) + "/" + name;
}

// Whether something listens on the loopback port, seen in the kernel's table so that no
// test connection takes the relay's only accept.
bool Listening(int port) {
    std::ifstream table("/proc/net/tcp");
    char hexPort[8];
    std::snprintf(hexPort, sizeof hexPort, "%04X", port);
    const std::string local = std::string("0100007F:") + hexPort;
    for (std::string line; std::getline(table, line);)
        if (line.find(local) != std::string::npos && line.find(" 0A ") != std::string::npos)
            return true;
    return false;
}

// "2026-12-14T18:30:01.100Z" as ms since 1970.
int64_t UtcMs(const std::string& iso) {
    std::tm fields{};
    int ms = 0;
    std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &fields.tm_year, &fields.tm_mon,
                &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &ms);
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    return static_cast<int64_t>(timegm(&fields)) * 1000 + ms;
}

class MqttLinkLossTest : public E2eFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(FDir.File("broker"));
        FBroker = std::make_unique<TTestBroker>(FDir.File("broker"));
    }
    void WriteMqttIni(int port, const std::string& extraMqtt) {
        WriteIni("", "[MQTT]\r\nEnabled=1\r\nHost=127.0.0.1\r\nPort=" + std::to_string(port) +
                         "\r\nTopic Prefix=" + Prefix + "\r\n" + extraMqtt);
    }
    bool RetainedStatusBecomes(const std::string& status, int timeoutMs) {
        return WaitUntil([&] { return StatusState(FBroker->Retained(Topic("status"))) == status; },
                         timeoutMs);
    }
    // The time of every reading in the hourly files, ms since 1970 UTC ("Use UTC" is on).
    std::vector<int64_t> HourlyReadingTimes() const {
        std::vector<int64_t> times;
        for (const std::string& file : HourlyFiles()) {
            const std::string name = std::filesystem::path(file).filename().string();
            const std::string day =
                "20" + name.substr(0, 2) + "-" + name.substr(2, 2) + "-" + name.substr(4, 2) + "T";
            for (const std::string& line : ReadFileLines(file))
                times.push_back(UtcMs(day + line.substr(0, line.find(',')) + "Z"));
        }
        return times;
    }
    std::vector<std::string> LogLinesMatching(const std::regex& pattern) const {
        std::vector<std::string> lines;
        for (const std::string& m : LogMessages())
            if (std::regex_search(m, pattern))
                lines.push_back(m);
        return lines;
    }

    std::unique_ptr<TTestBroker> FBroker;
};

// A relay between the monitor and the broker; SIGSTOP freezes the link without a word.
class TRelay {
public:
    TRelay(int port, int brokerPort, const std::string& dir) {
        FProcess = std::make_unique<TChildProcess>(
            SOCAT_EXE,
            std::vector<std::string>{"TCP-LISTEN:" + std::to_string(port) +
                                         ",bind=127.0.0.1,reuseaddr",
                                     "TCP:127.0.0.1:" + std::to_string(brokerPort)},
            dir + "/socat.out", dir + "/socat.err");
        if (!WaitUntil([&] { return Listening(port); }, 5000))
            throw std::runtime_error("socat does not listen on " + std::to_string(port));
    }
    void Signal(int sig) const { FProcess->Signal(sig); }

private:
    std::unique_ptr<TChildProcess> FProcess;
};

} // namespace

// The readings written into the frozen link are gone for good (the relay is killed, not
// continued). The monitor finds the loss within two keep-alives, and its log line counts
// the readings that may be missing and names their time range, which covers every one
// that really is missing.
TEST_F(MqttLinkLossTest, AFrozenLinkIsFoundWithinTwoKeepAlivesAndItsReadingsAreCounted) {
    FBroker->Start();
    const int relayPort = FreeLoopbackPort();
    auto relay = std::make_unique<TRelay>(relayPort, FBroker->Port(), FDir.Dir());
    WriteMqttIni(relayPort, "Keep Alive=" + std::to_string(KeepAliveSeconds) + "\r\n");
    TTestSubscriber subscriber(*FBroker, Topic("reading"), FDir.Dir());
    auto sim = StartSim({"--rate", std::to_string(Rate)});
    auto monitor = StartMonitor();
    ASSERT_TRUE(RetainedStatusBecomes("online", 10000)) << ReadWholeFile(Out("ondrix.err"));
    // Long enough for pings to have been answered before the freeze.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return subscriber.Payloads(Topic("reading")).size() >= 3u * KeepAliveSeconds * Rate;
        },
        30000));

    const std::regex lossLine(
        R"(^MQTT: (\d+) readings from (\S+) to (\S+) may not have reached 127\.0\.0\.1:\d+: )");
    relay->Signal(SIGSTOP);
    const auto frozen = std::chrono::steady_clock::now();
    // The log is written once a second from what the client noted.
    ASSERT_TRUE(WaitUntil([&] { return !LogLinesMatching(lossLine).empty(); },
                          (2 * KeepAliveSeconds + 2) * 1000))
        << ReadWholeFile(Out("ondrix.err"));
    const auto found = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - frozen)
                           .count();
    std::cout << "frozen link found and logged after " << found << " ms (keep-alive "
              << KeepAliveSeconds << " s)" << std::endl;

    relay->Signal(SIGKILL);
    relay.reset();
    relay = std::make_unique<TRelay>(relayPort, FBroker->Port(), FDir.Dir());
    const std::size_t receivedBefore = subscriber.Payloads(Topic("reading")).size();
    ASSERT_TRUE(WaitUntil(
        [&] { return subscriber.Payloads(Topic("reading")).size() >= receivedBefore + 2 * Rate; },
        40000))
        << "publishing goes on over the new relay";
    monitor->Signal(SIGTERM);
    ASSERT_EQ(monitor->Wait(10000), 0);
    ASSERT_TRUE(RetainedStatusBecomes("offline", 5000));

    const std::vector<std::string> losses = LogLinesMatching(lossLine);
    ASSERT_EQ(losses.size(), 1u) << "one loss, told once";
    std::smatch m;
    ASSERT_TRUE(std::regex_search(losses[0], m, lossLine));
    const uint64_t counted = std::stoull(m[1]);
    const int64_t from = UtcMs(m[2]), to = UtcMs(m[3]);
    EXPECT_NE(losses[0].find("no answer within the keep-alive of 5 s"), std::string::npos)
        << losses[0];

    // The readings that did not arrive, by their time: each must lie in the range told.
    std::set<int64_t> arrived;
    const std::regex time(R"re("time": "([^"]+)")re");
    for (const std::string& payload : subscriber.Payloads(Topic("reading"))) {
        std::smatch t;
        ASSERT_TRUE(std::regex_search(payload, t, time)) << payload;
        arrived.insert(UtcMs(t[1]));
    }
    std::vector<int64_t> missing;
    for (const int64_t t : HourlyReadingTimes())
        if (arrived.count(t) == 0)
            missing.push_back(t);
    ASSERT_FALSE(missing.empty()) << "the frozen link lost readings";
    std::cout << counted << " readings counted as possibly lost, " << missing.size()
              << " really missing: " << losses[0] << std::endl;
    EXPECT_GE(counted, missing.size());
    // Counted: the readings since the last answered ping, at most three keep-alives' worth.
    EXPECT_LE(counted, missing.size() + static_cast<uint64_t>(3 * KeepAliveSeconds * Rate));
    for (const int64_t t : missing) {
        EXPECT_GE(t, from) << "reading at " << t << " ms";
        EXPECT_LE(t, to) << "reading at " << t << " ms";
    }
}

namespace {

// A broker that knows user "ondrix" by a password file of its own; anonymous clients (the
// test's subscriber) are let in too.
class MqttPasswordRotationTest : public MqttLinkLossTest {
protected:
    void SetUp() override {
        MqttLinkLossTest::SetUp();
        FBrokerPasswords = FDir.File("broker/passwords");
        SetBrokerPassword("first-secret");
        FBroker->Configure("password_file " + FBrokerPasswords + "\n");
        FBroker->Start();
        FMonitorPassword = FDir.File("mqtt-password");
        SetMonitorPassword("first-secret");
    }
    void SetBrokerPassword(const std::string& password) {
        std::vector<std::string> args{"-b", FBrokerPasswords, "ondrix", password};
        if (!std::filesystem::exists(FBrokerPasswords))
            args.insert(args.begin(), "-c");
        ASSERT_EQ(RunToEnd(MOSQUITTO_PASSWD_EXE, args, Out("passwd.out"), Out("passwd.err"), 10000),
                  0)
            << ReadWholeFile(Out("passwd.err"));
        ::chmod(FBrokerPasswords.c_str(), 0600);
    }
    void SetMonitorPassword(const std::string& password) {
        WriteWholeFile(FMonitorPassword, password + "\n");
        ::chmod(FMonitorPassword.c_str(), 0600);
    }
    // The broker's own count of connections it accepted for user "ondrix", and of those
    // it refused.
    std::size_t AcceptedConnections() const { return BrokerLogCount("u'ondrix'"); }
    std::size_t Refusals() const { return BrokerLogCount("not authorised"); }
    std::size_t BrokerLogCount(const std::string& text) const {
        const std::string log = ReadWholeFile(FDir.File("broker/mosquitto.err"));
        std::size_t count = 0;
        for (std::size_t at = 0; (at = log.find(text, at)) != std::string::npos; ++at)
            ++count;
        return count;
    }

    std::string FBrokerPasswords, FMonitorPassword;
};

} // namespace

// The broker's reload drops a client whose password it no longer knows; the monitor then
// tries again with the password its file holds at each attempt, less and less often.
TEST_F(MqttPasswordRotationTest, ARotatedPasswordTakesEffectAtReloadAndAtEveryReconnect) {
    WriteMqttIni(FBroker->Port(), "Username=ondrix\r\nPassword File=" + FMonitorPassword + "\r\n");
    auto sim = StartSim({"--rate", "10"});
    auto monitor = StartMonitor();
    ASSERT_TRUE(RetainedStatusBecomes("online", 10000)) << ReadWholeFile(Out("ondrix.err"));
    ASSERT_EQ(AcceptedConnections(), 1u);

    // Rotated at the broker first: three refused attempts put the next one 8 s away.
    SetBrokerPassword("second-secret");
    FBroker->Reload();
    ASSERT_TRUE(WaitUntil([&] { return Refusals() >= 3; }, 20000))
        << ReadWholeFile(FDir.File("broker/mosquitto.err"));
    // Then in the monitor's file, and the monitor is reloaded: it connects at once.
    SetMonitorPassword("second-secret");
    monitor->Signal(SIGHUP);
    EXPECT_TRUE(WaitUntil([&] { return AcceptedConnections() == 2; }, 5000)) << "not at the reload";
    ASSERT_TRUE(WaitUntil([&] { return AcceptedConnections() == 2; }, 20000));

    // Rotated again, this time without a reload: the next attempt reads the file again.
    SetBrokerPassword("third-secret");
    SetMonitorPassword("third-secret");
    FBroker->Reload();
    ASSERT_TRUE(WaitUntil([&] { return AcceptedConnections() == 3; }, 20000))
        << ReadWholeFile(FDir.File("broker/mosquitto.err"));
    ASSERT_TRUE(RetainedStatusBecomes("online", 5000));

    monitor->Signal(SIGTERM);
    EXPECT_EQ(monitor->Wait(10000), 0);
    for (const char* secret : {"first-secret", "second-secret", "third-secret"}) {
        EXPECT_EQ(ReadWholeFile(Out("ondrix.err")).find(secret), std::string::npos) << secret;
        EXPECT_EQ(ReadWholeFile(Data() + "Ondrixlog.txt").find(secret), std::string::npos)
            << secret;
    }
}
