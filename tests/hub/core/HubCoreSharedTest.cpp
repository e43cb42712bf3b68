// Two hubs share each site's readings through a shared subscription; one is killed with
// readings still in its buffer. The other finds what was lost from the store's counts.
#include "HubCoreFixture.h"

namespace {

class HubCoreSharedTest : public THubCoreFixture {
protected:
    TSimSite A{"ondrix/site1", "run-1"};
    TSimSite B{"ondrix/site2", "run-2"};

    void SetUp() override {
        Options.SharedSubscription = true;
        Options.InstanceId = "hub-a";
        MakeCore();
        THubOptions second = Options;
        second.InstanceId = "hub-b";
        StoreB.Shared = &Store;
        CoreB = std::make_unique<THubCore>(StoreB, second);
        CoreB->Start(Now);
        CoreB->OnBrokerConnected(Now);
        Add(A);
        Add(B);
        for (TSimSite* site : {&A, &B})
            Send(site->Prefix + "/status", site->Status(true));
    }

    // The broker hands each reading to one hub of the group in turn.
    void SharedLive(int count, bool toB = true) {
        for (int i = 0; i < count; ++i) {
            Wait(1000);
            for (TSimSite* site : {&A, &B}) {
                const std::string payload = site->Record(Now);
                THubCore& hub = toB && site->Seq % 2 == 0 ? *CoreB : *Core;
                hub.OnMessage(site->Prefix + "/reading", payload, Now);
            }
        }
    }
};

TEST_F(HubCoreSharedTest, ReadingsSplitBetweenHubsAreNotTakenForGaps) {
    SharedLive(100);
    Wait(Options.SpanCheckIntervalMs + Options.SpanCheckDelayMs);
    EXPECT_TRUE(Requests(A.Prefix).empty());
    EXPECT_TRUE(Requests(B.Prefix).empty());
    EXPECT_TRUE(Core->OpenGaps(A.Prefix).empty());
    EXPECT_FALSE(Core->CompleteRanges(A.Prefix).empty());
    ExpectStoreEqualsFiles(A);
    ExpectStoreEqualsFiles(B);
}

TEST_F(HubCoreSharedTest, HubKilledWithReadingsInItsBufferLosesNothing) {
    SharedLive(40);
    // Hub b takes two more readings of each site and dies before it flushes them.
    Wait(1000 - TickMs);
    for (TSimSite* site : {&A, &B}) {
        CoreB->OnMessage(site->Prefix + "/reading", site->Record(Now), Now);
        CoreB->OnMessage(site->Prefix + "/reading", site->Record(Now + 10), Now);
    }
    CoreB.reset();
    // The broker hands everything to hub a from now on.
    SharedLive(60, false);
    Wait(2 * (Options.SpanCheckIntervalMs + Options.SpanCheckDelayMs));
    for (TSimSite* site : {&A, &B}) {
        ASSERT_EQ(Requests(site->Prefix).size(), 1u) << site->Prefix;
        EXPECT_TRUE(Core->OpenGaps(site->Prefix).empty());
        ExpectStoreEqualsFiles(*site);
    }
}

} // namespace
