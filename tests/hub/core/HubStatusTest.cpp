// The retained hub status says what an operator needs of each site and of the hub.
#include "HubCoreFixture.h"
#include "JsonReader.h"

namespace {

class HubStatusTest : public THubCoreFixture {};

TEST_F(HubStatusTest, ReportsSitesGapsBackfillAndBadInput) {
    TSimSite a("ondrix/site1", "r1");
    TSimSite b("ondrix/site2", "r2");
    MakeCore();
    Add(a);
    Add(b);
    Send(a.Prefix + "/status", a.Status(true));
    Send(b.Prefix + "/status", b.Status(true));
    Live({&a, &b}, 20);
    Live({&a}, 5, false);
    // Answering stays off from here on, and the status below still lists site1's open gap both
    // under gaps and under backfill.
    Answering = false;
    Live({&a, &b}, 20);
    Send(b.Prefix + "/status", b.Status(false));
    // A topic of no known kind counts once under unknown_topic. The empty object sent on it does
    // not count as malformed_json.
    Send("ondrix/site1/nonsense", "{}");
    Wait(Options.StatusIntervalMs);

    // The hub may have published its status more than once, so the search runs backwards to the
    // newest one.
    const auto last =
        std::find_if(Published.rbegin(), Published.rend(),
                     [](const THubOutMessage& m) { return m.Topic == "ondrix/hub/status"; });
    ASSERT_NE(last, Published.rend());
    EXPECT_TRUE(last->Retain);
    const auto status = ReadJson(last->Payload);
    ASSERT_TRUE(status) << last->Payload;
    EXPECT_EQ(status->Find("bad_input")->Find("unknown_topic")->Text, "1");
    EXPECT_EQ(status->Find("bad_input")->Find("malformed_json")->Text, "0");
    // Only site1 counts as online, because site2 last reported offline.
    EXPECT_EQ(status->Find("sites_online")->Text, "1");
    EXPECT_EQ(status->Find("broker_connected")->BoolValue, true);
    EXPECT_TRUE(status->Find("insert_lag_ms")->Find("p99")->IsNumber());
    const auto& sites = status->Find("sites")->Items;
    ASSERT_EQ(sites.size(), 2u);
    const TJsonValue& site1 = sites[0];
    EXPECT_EQ(site1.Find("prefix")->Text, "ondrix/site1");
    EXPECT_TRUE(site1.Find("online")->BoolValue);
    // The count of 40 covers the two 20-reading rounds. The 5 readings of the middle round are not
    // among them, and they form the one open gap checked below.
    EXPECT_EQ(site1.Find("readings_last_hour")->Text, "40");
    // One reading a second from the first (at 10:00:01) to the status (at 10:00:50).
    EXPECT_EQ(site1.Find("expected_last_hour")->Text, "49");
    EXPECT_EQ(site1.Find("open_gaps")->Text, "1");
    const THubRange gap = Core->OpenGaps(a.Prefix).at(0);
    EXPECT_EQ(site1.Find("gaps")->Items.at(0).Find("from")->Text, FormatIsoUtcMs(gap.FromMs));
    EXPECT_EQ(site1.Find("backfill")->Find("to")->Text, FormatIsoUtcMs(gap.ToMs));
    const TJsonValue& site2 = sites[1];
    EXPECT_FALSE(site2.Find("online")->BoolValue);
    EXPECT_EQ(site2.Find("open_gaps")->Text, "0");
    EXPECT_TRUE(site2.Find("backfill")->IsNull());
    // The last_seen time for site2 is when its offline status arrived, one StatusIntervalMs before
    // Now.
    EXPECT_EQ(site2.Find("last_seen")->Text, FormatIsoUtcMs(Now - Options.StatusIntervalMs));
}

TEST_F(HubStatusTest, NotPublishedWhileTheBrokerIsAway) {
    // The broker is down before the core is made, so no status is published even after three
    // status intervals.
    BrokerUp = false;
    MakeCore();
    Wait(3 * Options.StatusIntervalMs);
    EXPECT_TRUE(Published.empty());
}

} // namespace
