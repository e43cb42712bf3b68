// Every way readings go missing leaves exactly the right gap, backfill fills it from the
// site's files, and the store ends up equal to the files.
#include "HubCoreFixture.h"

namespace {

constexpr THubTimeMs Hour = 3600 * 1000;
// Longer than the hub waits before it saves changed gaps or asks for them.
constexpr THubTimeMs GapWaitMs = 6000;

class HubCoreGapTest : public THubCoreFixture {
protected:
    TSimSite A{"ondrix/site1", "run-1"};
    TSimSite B{"ondrix/site2", "run-7", false};

    void SetUp() override {
        MakeCore();
        Add(A);
        Add(B);
        Send(A.Prefix + "/status", A.Status(true));
        Send(B.Prefix + "/status", B.Status(true));
    }

    THubTimeMs FileTime(const TSimSite& site, std::size_t seq) const {
        return site.Files.at(seq - 1).TimeMs;
    }
};

TEST_F(HubCoreGapTest, UnbrokenReadingsNeedNoBackfillAndBecomeOneCompleteRange) {
    Live({&A, &B}, 30);
    Wait(10000);
    EXPECT_TRUE(Requests(A.Prefix).empty());
    EXPECT_TRUE(Core->OpenGaps(A.Prefix).empty());
    EXPECT_EQ(Core->CompleteRanges(A.Prefix),
              (std::vector<THubRange>{{FileTime(A, 1), FileTime(A, 30) + 1}}));
    ExpectStoreEqualsFiles(A);
    ExpectStoreEqualsFiles(B);
}

TEST_F(HubCoreGapTest, SeqJumpAsksForExactlyTheMissingSpanAndFillsIt) {
    Live({&A, &B}, 20);
    Live({&A}, 5, false); // five of site1's readings lost on the way
    Live({&A, &B}, 20);
    Wait(10000);
    // Only the lost span of site1, from just after the last reading before the jump to the
    // first after it; site2 lost nothing.
    EXPECT_EQ(Requests(A.Prefix), (std::vector<THubRange>{{FileTime(A, 20) + 1, FileTime(A, 26)}}));
    EXPECT_TRUE(Requests(B.Prefix).empty());
    EXPECT_TRUE(Core->OpenGaps(A.Prefix).empty());
    EXPECT_EQ(Core->CompleteRanges(A.Prefix).size(), 1u);
    ExpectStoreEqualsFiles(A);
    ExpectStoreEqualsFiles(B);
}

TEST_F(HubCoreGapTest, RunChangeLeavesTheRestartAsAGap) {
    Live({&A}, 10);
    Live({&A}, 3, false); // recorded, then the monitor died before they got out
    Wait(20000);          // down for a while: nothing recorded
    A.Restart("run-2");
    Send(A.Prefix + "/status", A.Status(true));
    Live({&A}, 10);
    Wait(10000);
    EXPECT_EQ(Requests(A.Prefix),
              (std::vector<THubRange>{{FileTime(A, 10) + 1, A.Files[13].TimeMs}}));
    ExpectStoreEqualsFiles(A);
}

TEST_F(HubCoreGapTest, SiteOfflineAndBackIsAGapEvenWithoutRunIds) {
    TSimSite c("ondrix/site3", "");
    Add(c);
    Live({&c}, 5);
    Send(c.Prefix + "/status", c.Status(false));
    Live({&c}, 3, false);
    Send(c.Prefix + "/status", c.Status(true));
    c.Restart("");
    Live({&c}, 5);
    Wait(10000);
    EXPECT_EQ(Requests(c.Prefix),
              (std::vector<THubRange>{{c.Files[4].TimeMs + 1, c.Files[8].TimeMs}}));
    ExpectStoreEqualsFiles(c);
}

TEST_F(HubCoreGapTest, BrokerOutageIsFilledForEverySiteAfterReconnect) {
    Live({&A, &B}, 10);
    BrokerLost();
    Live({&A, &B}, 20); // recorded by the sites, never delivered
    Wait(5000);
    EXPECT_TRUE(Requests(A.Prefix).empty()) << "no request while the broker is away";
    BrokerBack({&A, &B});
    Live({&A, &B}, 10);
    Wait(10000);
    for (TSimSite* site : {&A, &B}) {
        EXPECT_EQ(Requests(site->Prefix),
                  (std::vector<THubRange>{{FileTime(*site, 10) + 1, FileTime(*site, 31)}}));
        ExpectStoreEqualsFiles(*site);
    }
}

// After an outage a site may send nothing more for a while: it was paused, or the burst
// it queued reached the broker before the hub was back and went nowhere. What it recorded
// meanwhile is fetched all the same, without waiting for a reading whose seq reveals it.
enum class TOutage { Broker, Hub };

class HubCoreSilenceAfterOutageTest : public HubCoreGapTest,
                                      public testing::WithParamInterface<TOutage> {};

TEST_P(HubCoreSilenceAfterOutageTest, WhatTheSitesRecordedMeanwhileIsFetched) {
    Live({&A, &B}, 30);
    Wait(31000); // the complete ranges reach the store, for a hub that starts again
    if (GetParam() == TOutage::Broker) {
        BrokerLost();
        Live({&A, &B}, 20, false);
        BrokerBack({&A, &B});
    } else {
        Core.reset();
        Live({&A, &B}, 20, false);
        MakeCore();
        for (TSimSite* site : {&A, &B})
            Send(site->Prefix + "/status", site->Status(true));
    }
    Wait(20000); // the sites stay silent
    for (TSimSite* site : {&A, &B}) {
        EXPECT_EQ(Requests(site->Prefix).size(), 1u) << site->Prefix;
        EXPECT_TRUE(Core->OpenGaps(site->Prefix).empty()) << site->Prefix;
        ExpectStoreEqualsFiles(*site);
    }
    // Then the readings come on. Nothing links the first of them to the last one the hub
    // took live, so the silence is asked for once more (and found empty).
    Live({&A, &B}, 10);
    Wait(10000);
    for (TSimSite* site : {&A, &B}) {
        EXPECT_EQ(Requests(site->Prefix).size(), 2u) << site->Prefix;
        EXPECT_TRUE(Core->OpenGaps(site->Prefix).empty()) << site->Prefix;
        ExpectStoreEqualsFiles(*site);
    }
}

INSTANTIATE_TEST_SUITE_P(Outages, HubCoreSilenceAfterOutageTest,
                         testing::Values(TOutage::Broker, TOutage::Hub),
                         [](const testing::TestParamInfo<TOutage>& info) {
                             return info.param == TOutage::Broker ? "Broker" : "Hub";
                         });

TEST_F(HubCoreGapTest, BrokerLostDuringBackfillAsksAgainForTheSameRange) {
    Live({&A}, 10);
    Live({&A}, 10, false);
    Answering = false;
    Live({&A}, 10);
    ASSERT_EQ(Requests(A.Prefix).size(), 1u);
    BrokerLost();
    Wait(2000);
    Answering = true;
    BrokerBack({&A});
    Live({&A}, 10);
    Wait(10000);
    const std::vector<THubRange> requests = Requests(A.Prefix);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], requests[0]);
    ExpectStoreEqualsFiles(A);
}

TEST_F(HubCoreGapTest, FailedFlushMakesItsReadingsAGapUntilTheStoreIsBack) {
    Live({&A}, 10);
    Wait(1000);
    Store.Down = true;
    Live({&A}, 5);
    Wait(1000);
    Store.Down = false;
    Live({&A}, 10);
    Wait(10000);
    // The readings of the failed batches, from after the last committed one.
    EXPECT_EQ(Requests(A.Prefix),
              (std::vector<THubRange>{{FileTime(A, 10) + 1, FileTime(A, 15) + 1}}));
    EXPECT_TRUE(Core->OpenGaps(A.Prefix).empty());
    ExpectStoreEqualsFiles(A);
    EXPECT_EQ(std::count_if(Logged.begin(), Logged.end(),
                            [](const std::string& l) { return l.starts_with("Database:"); }),
              2)
        << "one line when it fails, one when it is back";
}

TEST_F(HubCoreGapTest, OneFailedFlushAmongGoodOnesLosesNothing) {
    Live({&A, &B}, 5);
    Store.FlushesToFail = 1;
    Live({&A, &B}, 10);
    Wait(10000);
    ASSERT_EQ(Requests(A.Prefix).size(), 1u);
    ExpectStoreEqualsFiles(A);
    ExpectStoreEqualsFiles(B);
}

// All sites silent: state the store holds back still reaches the database, and a quiet
// store is left alone.
TEST_F(HubCoreGapTest, StateWaitingInTheStoreIsFlushedWithoutReadings) {
    Live({&A}, 5);
    Wait(1000);
    const int flushes = Store.Flushes;
    Wait(2000);
    EXPECT_EQ(Store.Flushes, flushes);
    Store.UnsavedState = true;
    Wait(1000);
    EXPECT_EQ(Store.Flushes, flushes + 1);
    EXPECT_FALSE(Store.UnsavedState);
}

TEST_F(HubCoreGapTest, HubRestartAsksFromWhatTheStoreKnewToTheFirstLiveReading) {
    Live({&A}, 30);
    Wait(31000); // the complete ranges reach the store
    const std::vector<THubRange> saved = Store.SavedComplete[A.Prefix];
    ASSERT_FALSE(saved.empty());
    Core.reset(); // the hub stops
    Live({&A}, 20, false);
    MakeCore();
    Send(A.Prefix + "/status", A.Status(true));
    Live({&A}, 10);
    Wait(10000);
    EXPECT_EQ(Requests(A.Prefix), (std::vector<THubRange>{{saved.back().ToMs, FileTime(A, 51)}}));
    ExpectStoreEqualsFiles(A);
}

TEST_F(HubCoreGapTest, StoreDownAtStartStillFindsTheRestartGap) {
    Live({&A}, 10);
    Wait(31000);
    Core.reset();
    Live({&A}, 5, false);
    Store.Down = true;
    MakeCore();
    Send(A.Prefix + "/status", A.Status(true));
    Live({&A}, 3);
    Store.Down = false;
    Live({&A}, 10);
    Wait(10000);
    ExpectStoreEqualsFiles(A);
    EXPECT_TRUE(Core->OpenGaps(A.Prefix).empty());
}

TEST_F(HubCoreGapTest, LongOutageIsAskedForInPiecesOfAnHourOneAtATime) {
    Live({&A}, 5);
    BrokerLost();
    Live({&A}, 2 * 3600 + 1800, false); // two and a half hours at one reading a second
    BrokerBack({&A});
    Live({&A}, 5);
    Wait(20000);
    const THubTimeMs from = FileTime(A, 5) + 1;
    const THubTimeMs to = A.Files[5 + 2 * 3600 + 1800].TimeMs;
    EXPECT_EQ(Requests(A.Prefix),
              (std::vector<THubRange>{
                  {from, from + Hour}, {from + Hour, from + 2 * Hour}, {from + 2 * Hour, to}}));
    ExpectStoreEqualsFiles(A);
}

TEST_F(HubCoreGapTest, UnansweredRequestIsAskedAgainAndItsLateReplyIgnored) {
    Live({&A}, 10);
    Live({&A}, 4, false);
    Answering = false;
    Live({&A}, 10);
    ASSERT_EQ(Requests(A.Prefix).size(), 1u);
    const std::string firstRequest = LastRequest(A.Prefix);
    Wait(Options.BackfillTimeoutMs + Options.BackfillRetryMs + 1000);
    const std::vector<THubRange> requests = Requests(A.Prefix);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], requests[0]);
    // The answer to the first request comes after all: dropped quietly, not counted.
    for (const std::string& reply : A.Answer(firstRequest))
        Send(A.Prefix + "/backfill/readings", reply);
    EXPECT_EQ(Core->BadInputCount("unasked_backfill"), 0);
    Answering = true;
    Wait(Options.BackfillTimeoutMs + Options.BackfillRetryMs + 1000);
    ExpectStoreEqualsFiles(A);
}

TEST_F(HubCoreGapTest, ShortReplyKeepsTheGapAndAsksAgain) {
    Live({&A}, 10);
    Live({&A}, 4, false);
    Answering = false;
    Live({&A}, 10);
    const std::vector<std::string> replies = A.Answer(LastRequest(A.Prefix));
    ASSERT_EQ(replies.size(), 2u);
    // The readings are lost on the way; only the end arrives.
    Send(A.Prefix + "/backfill/readings", replies.back());
    Wait(1000);
    EXPECT_FALSE(Core->OpenGaps(A.Prefix).empty());
    Answering = true;
    Wait(Options.BackfillRetryMs + 1000);
    EXPECT_EQ(Requests(A.Prefix).size(), 2u);
    ExpectStoreEqualsFiles(A);
}

TEST_F(HubCoreGapTest, OpenGapsReachTheStoreSoonAfterTheyChange) {
    Live({&A}, 10);
    Live({&A}, 4, false);
    Answering = false;
    Live({&A}, 3);
    Wait(GapWaitMs);
    ASSERT_EQ(Core->OpenGaps(A.Prefix).size(), 1u);
    EXPECT_EQ(Store.SavedGaps[A.Prefix], Core->OpenGaps(A.Prefix));
    for (const std::string& reply : A.Answer(LastRequest(A.Prefix)))
        Send(A.Prefix + "/backfill/readings", reply);
    Wait(GapWaitMs);
    EXPECT_TRUE(Store.SavedGaps[A.Prefix].empty());
    EXPECT_EQ(Store.SavedComplete[A.Prefix], Core->CompleteRanges(A.Prefix));
}

TEST_F(HubCoreGapTest, DuplicatesChangeNothing) {
    Live({&A}, 10);
    const std::string old = TSimSite::ReadingJson(A.Files[3], 4);
    Send(A.Prefix + "/reading", old); // a repeated delivery
    Live({&A}, 10);
    Send(A.Prefix + "/reading", old);
    Wait(10000);
    EXPECT_TRUE(Requests(A.Prefix).empty());
    EXPECT_EQ(Core->CompleteRanges(A.Prefix).size(), 1u);
    ExpectStoreEqualsFiles(A);
}

TEST_F(HubCoreGapTest, BatchedReadingsAreTrackedLikeSingleOnes) {
    auto batch = [&](int count, bool deliver) {
        std::string readings;
        for (int i = 0; i < count; ++i) {
            Wait(200);
            if (i > 0)
                readings += ", ";
            readings += A.Record(Now);
        }
        if (deliver)
            Send(A.Prefix + "/readings", "{\"run\": \"run-1\", \"readings\": [" + readings + "]}");
    };
    batch(5, true);
    batch(5, true);
    batch(5, false);
    batch(5, true);
    Wait(10000);
    EXPECT_EQ(Requests(A.Prefix), (std::vector<THubRange>{{FileTime(A, 10) + 1, FileTime(A, 16)}}));
    ExpectStoreEqualsFiles(A);
}

} // namespace

// A broker keeps the session of a hub with a fixed client id, so the restarted hub may get
// the reply to a request of its earlier run. Taken for its own first request, that short
// reply would mark the whole new range complete without its readings.
TEST_F(HubCoreGapTest, ReplyToAnEarlierRunOfTheHubIsNotTakenForANewRequest) {
    Live({&A}, 10);
    Live({&A}, 4, false);
    Answering = false;
    Live({&A}, 10);
    ASSERT_EQ(Requests(A.Prefix).size(), 1u);
    const std::string earlierRequest = LastRequest(A.Prefix);
    Core.reset();
    Live({&A}, 20, false);
    MakeCore();
    Send(A.Prefix + "/status", A.Status(true));
    Live({&A}, 10);
    ASSERT_EQ(Requests(A.Prefix).size(), 2u);
    EXPECT_NE(LastRequest(A.Prefix), earlierRequest);
    for (const std::string& reply : A.Answer(earlierRequest))
        Send(A.Prefix + "/backfill/readings", reply);
    Answering = true;
    Wait(Options.BackfillTimeoutMs + Options.BackfillRetryMs + 10000);
    ExpectStoreEqualsFiles(A);
    EXPECT_TRUE(Core->OpenGaps(A.Prefix).empty());
}
