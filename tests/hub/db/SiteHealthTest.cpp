#include "SiteHealth.h"
#include "HubSchema.h"
#include "PgHubStore.h"
#include "PgTestDatabase.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <chrono>

namespace {

THubTimeMs NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Three sites: one online at 5 readings/s for the last 20 minutes with a gap being filled,
// one that went offline 30 minutes ago after 10 minutes at 2 readings/s, one never heard
// sending readings.
TEST(SiteHealth, CountsAgainstWhatEachSiteShouldHaveSent) {
    TPgTestDatabase db;
    pqxx::connection conn(db.ConnectionString());
    InitHubSchema(conn);
    TPgHubStore store(db.ConnectionString());
    const THubTimeMs now = NowMs();
    THubSiteStatus online;
    online.Online = true;
    online.Location = "L";

    store.SaveSite("ondrix/fast", online, now - 20 * 60000);
    store.SaveSite("ondrix/fast", online, now);
    std::vector<THubReading> fast;
    // 20 minutes at 200 ms, but minute 5 to 6 is missing.
    for (THubTimeMs t = now - 20 * 60000; t < now; t += 200)
        if (t < now - 15 * 60000 || t >= now - 14 * 60000)
            fast.push_back({t, std::nullopt, "50.000", "", "0.000", "0.0000"});
    store.AddReadings("ondrix/fast", fast);
    store.SaveGapState("ondrix/fast", {{now - 15 * 60000, now - 14 * 60000}}, true);

    store.SaveSite("ondrix/gone", online, now - 40 * 60000);
    store.SaveSite("ondrix/gone", THubSiteStatus{}, now - 30 * 60000);
    std::vector<THubReading> slow;
    for (THubTimeMs t = now - 40 * 60000; t < now - 30 * 60000; t += 500)
        slow.push_back({t, std::nullopt, "60.000", "", "0.000", "0.0000"});
    // An old reading, outside the last hour.
    slow.push_back({now - 3 * 3600000, std::nullopt, "60.000", "", "0.000", "0.0000"});
    store.AddReadings("ondrix/gone", slow);
    store.Flush();
    store.SaveSite("ondrix/quiet", online, now);

    const std::vector<TSiteHealthRow> rows = ReadSiteHealth(conn);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Prefix, "ondrix/fast");
    EXPECT_TRUE(rows[0].Online);
    EXPECT_EQ(rows[0].ReadingsLastHour, 19 * 300);
    ASSERT_TRUE(rows[0].ExpectedLastHour);
    // 20 minutes at 5/s, plus the moments the test took since "now".
    EXPECT_GE(*rows[0].ExpectedLastHour, 20 * 300);
    EXPECT_LE(*rows[0].ExpectedLastHour, 20 * 300 + 5 * 60);
    EXPECT_EQ(rows[0].OpenGaps, 1);
    EXPECT_TRUE(rows[0].Backfilling);

    EXPECT_EQ(rows[1].Prefix, "ondrix/gone");
    EXPECT_FALSE(rows[1].Online);
    EXPECT_EQ(rows[1].LastSeenMs, now - 30 * 60000);
    EXPECT_EQ(rows[1].ReadingsLastHour, 10 * 120);
    EXPECT_EQ(rows[1].ExpectedLastHour, 10 * 120);
    EXPECT_EQ(rows[1].OpenGaps, 0);
    EXPECT_FALSE(rows[1].Backfilling);

    EXPECT_EQ(rows[2].Prefix, "ondrix/quiet");
    EXPECT_EQ(rows[2].ReadingsLastHour, 0);
    EXPECT_EQ(rows[2].ExpectedLastHour, std::nullopt);
}

TEST(SiteHealth, DatabaseWithoutTheSchemaSaysWhatToDo) {
    TPgTestDatabase db;
    pqxx::connection conn(db.ConnectionString());
    try {
        ReadSiteHealth(conn);
        FAIL() << "read the health of a database without the schema";
    } catch (const THubStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("run ondrix-hub --init-db first"), std::string::npos)
            << e.what();
    }
    InitHubSchema(conn);
    EXPECT_EQ(FormatSiteHealthTable(ReadSiteHealth(conn)), "No sites yet.\n");
}

TEST(SiteHealth, TableIsAlignedWithCountsToTheRight) {
    const THubTimeMs seen = 1797206400000 + 10 * 3600000 + 5 * 60000 + 7000 + 250;
    const std::vector<TSiteHealthRow> rows{
        {"ondrix/site1", seen, true, 21600, 21600, 0, false},
        {"ondrix/a-long-site-name", std::nullopt, false, 7, std::nullopt, 12, true},
    };
    EXPECT_EQ(FormatSiteHealthTable(rows),
              "Site                     Last seen (UTC)      Online  Readings 1 h  Expected 1 h  "
              "Open gaps  Backfill\n"
              "ondrix/site1             2026-12-14 10:05:07  yes            21600         21600  "
              "        0  -\n"
              "ondrix/a-long-site-name  never                no                 7             ?  "
              "       12  running\n");
    EXPECT_EQ(FormatSiteHealthTable({}), "No sites yet.\n");
}

} // namespace
