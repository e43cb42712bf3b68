// Bad input of every kind is dropped, counted, logged once per kind, and never touches
// another site's rows.
#include "HubCoreFixture.h"
#include "JsonReader.h"

namespace {

class HubCoreBadInputTest : public THubCoreFixture {
protected:
    TSimSite A{"ondrix/site1", "run-1"};
    TSimSite B{"ondrix/site2", "run-2"};

    void SetUp() override {
        MakeCore();
        Add(A);
        Add(B);
        Send(A.Prefix + "/status", A.Status(true));
        Send(B.Prefix + "/status", B.Status(true));
        Live({&A, &B}, 5);
    }

    long long LogLinesWith(const std::string& text) const {
        return std::count_if(Logged.begin(), Logged.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
    }
};

struct TBadCase {
    const char* Name;
    std::string Topic;
    std::string Payload;
    const char* Kind;
};

std::string Reading(const std::string& time, const std::string& extra = "") {
    return "{\"time\": \"" + time + "\", \"frequency\": 50.012, \"delta\": 0.001, \"rocof\": 0.0" +
           extra + "}";
}

TEST_F(HubCoreBadInputTest, EachKindIsCountedEveryTimeLoggedOnceAndStoresNothing) {
    const std::string now = FormatIsoUtcMs(Now);
    const std::vector<TBadCase> cases = {
        {"truncated JSON", "ondrix/site1/reading", "{\"time\": \"" + now, "malformed_json"},
        {"not JSON at all", "ondrix/site1/event", "online", "malformed_json"},
        {"trailing text", "ondrix/site1/reading", Reading(now) + " x", "malformed_json"},
        {"unknown subtopic", "ondrix/site1/whatever", Reading(now), "unknown_topic"},
        {"outside the prefixes", "elsewhere/site1/reading", Reading(now), "unknown_topic"},
        {"too deep under a prefix", "ondrix/site1/x/reading", Reading(now), "unknown_topic"},
        {"frequency as a text", "ondrix/site1/reading",
         "{\"time\": \"" + now + "\", \"frequency\": \"50.0\"}", "bad_field"},
        {"frequency missing", "ondrix/site1/reading", "{\"time\": \"" + now + "\"}", "bad_field"},
        {"impossible date", "ondrix/site1/reading", Reading("2026-02-30T10:00:00.000Z"),
         "bad_field"},
        {"local time", "ondrix/site1/reading", Reading("2026-12-14T10:00:00.000"), "bad_field"},
        {"negative seq", "ondrix/site1/reading", Reading(now, ", \"seq\": -4"), "bad_field"},
        {"occurrence beyond a smallint", "ondrix/site1/reading",
         Reading(now, ", \"occurrence\": 32768"), "bad_field"},
        {"occurrence as a text", "ondrix/site1/reading", Reading(now, ", \"occurrence\": \"1\""),
         "bad_field"},
        {"status of no state", "ondrix/site1/status", "{\"state\": \"maybe\"}", "bad_field"},
        {"event without time", "ondrix/site1/event",
         R"({"date": "12/14/26", "start": "10:00:00", "stop": "10:00:02", "type": "Delta +"})",
         "bad_field"},
        {"batch without array", "ondrix/site1/readings", "{\"readings\": 5}", "bad_field"},
        {"ten years ahead", "ondrix/site1/reading",
         Reading(FormatIsoUtcMs(Now + 3653LL * 86400 * 1000), ", \"seq\": 99"), "ahead_of_clock"},
        {"event ten years ahead", "ondrix/site1/event",
         R"({"date": "12/14/36", "start": "10:00:00", "stop": "10:00:02", "type": "Delta +", )"
         R"("time": ")" +
             FormatIsoUtcMs(Now + 3653LL * 86400 * 1000) + "\"}",
         "ahead_of_clock"},
        {"reply nobody asked for", "ondrix/site1/backfill/readings",
         "{\"id\": \"hub-77\", \"readings\": [" + Reading(now) + "]}", "unasked_backfill"},
        {"huge message", "ondrix/site1/reading", std::string(2 << 20, ' '), "too_large"},
    };
    Wait(1000);
    const auto before = Store.Committed;
    for (const TBadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const long long was = Core->BadInputCount(c.Kind);
        Send(c.Topic, c.Payload);
        Send(c.Topic, c.Payload);
        EXPECT_EQ(Core->BadInputCount(c.Kind), was + 2);
    }
    Wait(1000);
    EXPECT_EQ(Store.Committed, before) << "nothing of the bad input was stored";
    EXPECT_TRUE(Store.Events.empty());
    // One line per kind, however often it came.
    for (const char* text : {"malformed JSON", "unknown topic", "of the wrong type",
                             "ahead of the hub's clock", "did not ask for", "too large"})
        EXPECT_EQ(LogLinesWith(text), 1) << text;
    EXPECT_EQ(Logged.size(), 6u);
    // The hub kept working for both sites.
    Live({&A, &B}, 5);
    Wait(1000);
    ExpectStoreEqualsFiles(A);
    ExpectStoreEqualsFiles(B);
}

TEST_F(HubCoreBadInputTest, OnlyTheTopicSaysWhoseReadingsTheyAre) {
    // site1 publishes a reading with a payload that names site2.
    THubReading forged = B.Files.back();
    forged.TimeMs += 500;
    forged.Frequency = "51.500";
    std::string payload = TSimSite::ReadingJson(forged, 6);
    payload.insert(1, "\"site\": \"ondrix/site2\", \"prefix\": \"ondrix/site2\", ");
    Send(A.Prefix + "/reading", payload);
    Wait(1000);
    EXPECT_EQ(Store.Committed[B.Prefix].count(forged.TimeMs), 0u);
    EXPECT_EQ(Store.Committed[A.Prefix].at(forged.TimeMs).Frequency, "51.500");
    ExpectStoreEqualsFiles(B);
    // And a reply on site1's topic cannot answer site2's request.
    BrokerLost();
    Live({&B}, 5, false);
    BrokerBack({&A, &B});
    Answering = false;
    Live({&A, &B}, 8);
    ASSERT_EQ(Requests(B.Prefix).size(), 1u);
    const std::vector<std::string> replies = B.Answer(LastRequest(B.Prefix));
    for (const std::string& reply : replies)
        Send(A.Prefix + "/backfill/readings", reply);
    Wait(1000);
    EXPECT_EQ(Core->BadInputCount("unasked_backfill"), static_cast<long long>(replies.size()));
    EXPECT_EQ(Core->OpenGaps(B.Prefix), std::vector<THubRange>{Requests(B.Prefix)[0]});
    EXPECT_EQ(Store.Committed[A.Prefix].count(B.Files[6].TimeMs), 0u);
    EXPECT_EQ(Store.Committed[B.Prefix].count(B.Files[6].TimeMs), 0u);
}

TEST_F(HubCoreBadInputTest, BackfillReplyBeyondItsRangeIsRefusedAndAskedAgain) {
    Live({&A}, 5, false);
    Answering = false;
    Live({&A}, 7);
    auto reply = [&](const std::vector<THubReading>& rows) {
        const auto request = ReadJson(LastRequest(A.Prefix));
        std::string readings;
        for (const THubReading& row : rows)
            readings += (readings.empty() ? "" : ", ") + TSimSite::ReadingJson(row, std::nullopt);
        Send(A.Prefix + "/backfill/readings",
             "{\"id\": \"" + request->Find("id")->Text + "\", \"readings\": [" + readings + "]}");
    };
    ASSERT_EQ(Requests(A.Prefix).size(), 1u);
    // A reading outside the range asked for.
    THubReading outside = A.Files.front();
    outside.TimeMs += 1;
    reply({outside});
    EXPECT_EQ(Core->BadInputCount("backfill_overflow"), 1);
    Wait(1000);
    EXPECT_EQ(Store.Committed[A.Prefix].count(outside.TimeMs), 0u);
    Wait(Options.BackfillRefusedRetryMs + 1000);
    ASSERT_EQ(Requests(A.Prefix).size(), 2u);
    // Far more readings than five seconds can hold, all inside the range.
    const THubRange range = Requests(A.Prefix)[1];
    std::vector<THubReading> flood;
    for (THubTimeMs t = range.FromMs; t < range.FromMs + 1000; ++t) {
        flood.push_back(A.Files.front());
        flood.back().TimeMs = t;
    }
    reply(flood);
    EXPECT_EQ(Core->BadInputCount("backfill_overflow"), 2);
    Wait(1000);
    EXPECT_EQ(Store.Committed[A.Prefix].count(range.FromMs + 1), 0u);
    Answering = true;
    Wait(Options.BackfillRefusedRetryMs + 1000);
    EXPECT_EQ(Requests(A.Prefix).size(), 3u);
    ExpectStoreEqualsFiles(A);
}

TEST_F(HubCoreBadInputTest, QueueSentAtOnceAfterAnOutageIsKeptWhole) {
    Live({&A, &B}, 15); // learns one reading a second
    // Ninety seconds without a broker: the monitor queues what it records, then sends it
    // all at once, far above three times its rate.
    BrokerLost();
    std::vector<std::string> queued;
    for (int i = 0; i < 90; ++i) {
        Wait(1000);
        queued.push_back(A.Record(Now));
        B.Record(Now);
    }
    BrokerBack({&A, &B});
    for (const std::string& payload : queued)
        Send(A.Prefix + "/reading", payload);
    Live({&A, &B}, 5);
    Wait(20000);
    EXPECT_EQ(Core->BadInputCount("above_rate"), 0);
    EXPECT_EQ(LogLinesWith("above its rate"), 0);
    // Every queued reading was taken live: seq ran on, so nothing was asked for.
    EXPECT_TRUE(Requests(A.Prefix).empty());
    ExpectStoreEqualsFiles(A);
    ExpectStoreEqualsFiles(B);
}

TEST_F(HubCoreBadInputTest, PauseWhileTheRateIsLearnedDoesNotLowerIt) {
    TSimSite C{"ondrix/site3", "run-3"};
    Add(C);
    Send(C.Prefix + "/status", C.Status(true));
    // Five readings a second for three seconds, a minute of silence, then on as before for
    // three minutes: the rate learned across the silence would cut the normal flow.
    Live({&C}, 15, true, 200);
    Wait(60000);
    Live({&C}, 900, true, 200);
    Wait(1000);
    EXPECT_EQ(Core->BadInputCount("above_rate"), 0);
    EXPECT_EQ(LogLinesWith("above its rate"), 0);
}

TEST_F(HubCoreBadInputTest, SustainedFloodIsCutCountedAndItsDroppedRangeAskedForOnce) {
    Live({&A, &B}, 15); // learns one reading a second
    // Ten readings a second for a minute on site1's topic: the two minutes of credit go
    // in the first quarter of a minute, then only three a second pass.
    std::vector<THubTimeMs> flood;
    for (int i = 0; i < 600; ++i) {
        Wait(100);
        THubReading row = A.Files.back();
        row.TimeMs = Now;
        flood.push_back(Now);
        Send(A.Prefix + "/reading", TSimSite::ReadingJson(row, 100 + i));
    }
    const long long dropped = Core->BadInputCount("above_rate");
    std::vector<THubTimeMs> droppedTimes;
    for (THubTimeMs t : flood)
        if (Store.Committed[A.Prefix].count(t) == 0)
            droppedTimes.push_back(t);
    EXPECT_EQ(static_cast<long long>(droppedTimes.size()), dropped);
    // At most the credit (120) and three a second on top; at least the three a second.
    EXPECT_GE(600 - dropped, 180);
    EXPECT_LE(600 - dropped, 300 + 3);
    EXPECT_EQ(LogLinesWith("above its rate"), 1);

    Live({&A, &B}, 5);
    Wait(30000);
    // What was dropped is asked for from the site's files, not a second time once answered.
    const std::vector<THubRange> asked = Requests(A.Prefix);
    for (THubTimeMs t : droppedTimes)
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                                [&](const THubRange& r) { return r.FromMs <= t && t < r.ToMs; }))
            << FormatIsoUtcMs(t) << " never asked for";
    EXPECT_TRUE(Core->OpenGaps(A.Prefix).empty());
    Live({&A, &B}, 60);
    Wait(1000);
    EXPECT_EQ(Requests(A.Prefix).size(), asked.size());
    // The other site was not held back.
    ExpectStoreEqualsFiles(B);
}

TEST_F(HubCoreBadInputTest, FloodStampedInThePastNeverAsksForHistory) {
    Live({&A, &B}, 15);
    const THubTimeMs firstMs = A.Files.front().TimeMs;
    for (int i = 0; i < 600; ++i) {
        Wait(100);
        THubReading row = A.Files.back();
        row.TimeMs = T0 - 30LL * 24 * 3600 * 1000 + i * 1000LL;
        Send(A.Prefix + "/reading", TSimSite::ReadingJson(row, 100 + i));
    }
    ASSERT_GT(Core->BadInputCount("above_rate"), 0);
    Live({&A, &B}, 5);
    Wait(30000);
    for (const THubRange& r : Requests(A.Prefix))
        EXPECT_GE(r.FromMs, firstMs) << FormatIsoUtcMs(r.FromMs);
    for (const THubRange& r : Core->OpenGaps(A.Prefix))
        EXPECT_GE(r.FromMs, firstMs) << FormatIsoUtcMs(r.FromMs);
}

} // namespace
