// A monitor fed by ondrix-sim over a pseudo-terminal, publishing to a real broker: its
// readings carry consecutive "seq" and its status a "run"; a backfill request gets back
// exactly the hourly file's lines of the range, then the end with their count; with
// "Readings Batch Seconds" the readings go out in batches instead.
#include "BackfillRequest.h"
#include "DateTime.h"
#include "E2eFixture.h"
#include "IsoTime.h"
#include "PublishPayload.h"
#include "StampOccurrences.h"
#include "TestBroker.h"

#include <csignal>
#include <regex>

namespace {

constexpr const char* Prefix = "test/site";

std::string Topic(const std::string& name) {
    return std::string(Prefix) + "/" + name;
}

// The value of a member whose text has no quotes or commas in it, as it stands.
std::string Member(const std::string& json, const std::string& key) {
    const std::regex member("\"" + key + "\": \"?([^\",}]*)");
    std::smatch m;
    return std::regex_search(json, m, member) ? m[1].str() : "";
}

// The readings of a batch message, each as its own JSON object.
std::vector<std::string> BatchReadings(const std::string& batch) {
    std::vector<std::string> readings;
    const std::size_t open = batch.find('[');
    for (std::size_t start = batch.find('{', open); start != std::string::npos;
         start = batch.find('{', start + 1)) {
        const std::size_t end = batch.find('}', start);
        readings.push_back(batch.substr(start, end - start + 1));
        start = end;
    }
    return readings;
}

// The reading without its "seq" member; an "occurrence" after it stays.
std::string WithoutSeq(const std::string& reading) {
    const std::size_t seq = reading.find(", \"seq\": ");
    if (seq == std::string::npos)
        return reading;
    return reading.substr(0, seq) + reading.substr(reading.find_first_of(",}", seq + 2));
}

class MqttBackfillTest : public E2eFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(FDir.File("broker"));
        FBroker = std::make_unique<TTestBroker>(FDir.File("broker"));
        FBroker->Start();
    }
    void StartSite(const std::string& extraMqtt = "") {
        WriteIni("", "[Comnames]\r\nLocation=North \"Hill\"\r\nDevice Name=Meter 7\r\nCompany=Grid "
                     "Co\r\n[MQTT]\r\nEnabled=1\r\nHost=127.0.0.1\r\nPort=" +
                         std::to_string(FBroker->Port()) + "\r\nTopic Prefix=" + Prefix + "\r\n" +
                         extraMqtt);
        FSubscriber = std::make_unique<TTestSubscriber>(*FBroker, Topic("#"), FDir.Dir());
        FSim = StartSim({"--rate", "20"});
        FMonitor = StartMonitor();
    }
    void StopSite() {
        FMonitor->Signal(SIGTERM);
        EXPECT_EQ(FMonitor->Wait(10000), 0) << ReadWholeFile(Out("ondrix.err"));
        FSim->Signal(SIGTERM);
        FSim->Wait(5000);
        // The goodbye comes after everything else the run published.
        EXPECT_TRUE(WaitUntil(
            [&] {
                const auto statuses = FSubscriber->Payloads(Topic("status"));
                return !statuses.empty() && StatusState(statuses.back()) == "offline";
            },
            10000));
    }
    // The live readings in arrival order, from single messages or from batches.
    std::vector<std::string> LiveReadings() const {
        std::vector<std::string> readings;
        for (const TSubscribedMessage& m : FSubscriber->Messages()) {
            if (m.Topic == Topic("reading"))
                readings.push_back(m.Payload);
            else if (m.Topic == Topic("readings"))
                for (const std::string& r : BatchReadings(m.Payload))
                    readings.push_back(r);
        }
        return readings;
    }
    void ExpectConsecutiveSeq(const std::vector<std::string>& readings) const {
        for (std::size_t i = 0; i < readings.size(); ++i)
            ASSERT_EQ(Member(readings[i], "seq"), std::to_string(i + 1)) << readings[i];
    }

    std::unique_ptr<TTestBroker> FBroker;
    std::unique_ptr<TTestSubscriber> FSubscriber;
    std::unique_ptr<TChildProcess> FSim, FMonitor;
};

} // namespace

TEST_F(MqttBackfillTest, ABackfillGivesBackExactlyTheHourlyLinesOfItsRange) {
    StartSite();
    ASSERT_TRUE(WaitUntil([&] { return LiveReadings().size() >= 60; }, 20000))
        << ReadWholeFile(Out("ondrix.err"));
    const std::vector<std::string> live = LiveReadings();
    ExpectConsecutiveSeq(live);

    // The status names the site and its run.
    const std::vector<std::string> statuses = FSubscriber->Payloads(Topic("status"));
    ASSERT_FALSE(statuses.empty());
    const std::string run = Member(statuses.back(), "run");
    EXPECT_TRUE(std::regex_match(run, std::regex("[0-9a-f]{16}"))) << statuses.back();
    EXPECT_EQ(statuses.back().rfind(R"({"state": "online", "run": ")" + run +
                                        R"(", "location": "North \"Hill\"", "device": "Meter 7", )"
                                        R"("company": "Grid Co")",
                                    0),
              0u)
        << statuses.back();

    // Readings 10 to 49 by their times.
    const std::string from = Member(live[10], "time"), to = Member(live[50], "time");
    FBroker->Publish(Topic("backfill/request"),
                     R"({"id": "gap-7", "from": ")" + from + R"(", "to": ")" + to + "\"}");
    FBroker->Publish(Topic("backfill/request"), R"({"id": "wide", "from": "2026-01-01T00:00:00Z", )"
                                                R"("to": "2026-02-01T00:00:00Z"})");
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto replies = FSubscriber->Payloads(Topic("backfill/readings"));
            return std::find(replies.begin(), replies.end(), R"({"id": "gap-7", "count": 40})") !=
                   replies.end();
        },
        15000))
        << "replies: " << FSubscriber->Payloads(Topic("backfill/readings")).size();
    StopSite();

    std::vector<std::string> sent, errors;
    for (const std::string& reply : FSubscriber->Payloads(Topic("backfill/readings"))) {
        if (reply.find("\"error\"") != std::string::npos)
            errors.push_back(reply);
        else if (reply.rfind(R"({"id": "gap-7", "readings": [)", 0) == 0)
            for (const std::string& r : BatchReadings(reply))
                sent.push_back(r);
    }
    EXPECT_EQ(errors, (std::vector<std::string>{
                          R"({"id": "wide", "error": "the range is longer than 7 days"})"}));
    // The hourly file's lines, line by line, with the times the live readings had.
    const std::vector<std::string> lines = HourlyLines();
    ASSERT_GE(lines.size(), 50u);
    ASSERT_EQ(sent.size(), 40u);
    // Readings that came in one serial read share a stamp and go by their occurrence.
    const std::vector<uint32_t> occurrences =
        FileOccurrences(std::vector<std::string_view>(lines.begin(), lines.end()));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const std::string time = Member(live[10 + i], "time");
        const auto ms = ParseIsoUtcMs(time);
        ASSERT_TRUE(ms) << time;
        EXPECT_EQ(sent[i],
                  ReadingPayload(UnixMsToDateTime(*ms), lines[10 + i], 0, occurrences[10 + i]))
            << i;
        EXPECT_EQ(sent[i], WithoutSeq(live[10 + i])) << i;
    }
    EXPECT_TRUE(
        Logged("MQTT: backfill gap-7: 40 readings from " + from + " to " + to + " sent again"));
    // The goodbye names the same run.
    EXPECT_EQ(FSubscriber->Payloads(Topic("status")).back(),
              R"({"state": "offline", "run": ")" + run + "\"}");
}

TEST_F(MqttBackfillTest, BatchedReadingsComeOncePerSecondWithTheRunAndTheirSeq) {
    StartSite("Readings Batch Seconds=1\r\n");
    ASSERT_TRUE(WaitUntil([&] { return LiveReadings().size() >= 60; }, 20000))
        << ReadWholeFile(Out("ondrix.err"));
    StopSite();
    EXPECT_TRUE(FSubscriber->Payloads(Topic("reading")).empty());
    const std::vector<std::string> batches = FSubscriber->Payloads(Topic("readings"));
    const std::string run = Member(FSubscriber->Payloads(Topic("status")).front(), "run");
    ASSERT_GE(batches.size(), 3u);
    for (const std::string& batch : batches) {
        EXPECT_EQ(batch.rfind("{\"run\": \"" + run + "\", \"readings\": [{", 0), 0u) << batch;
        // One second's readings: all of them share the time's seconds.
        const std::vector<std::string> readings = BatchReadings(batch);
        for (const std::string& r : readings)
            EXPECT_EQ(Member(r, "time").substr(0, 19), Member(readings[0], "time").substr(0, 19))
                << batch;
    }
    // Every reading the file got went out, the last batch at the stop included.
    const std::vector<std::string> live = LiveReadings();
    ExpectConsecutiveSeq(live);
    EXPECT_EQ(live.size(), HourlyLines().size());
}
