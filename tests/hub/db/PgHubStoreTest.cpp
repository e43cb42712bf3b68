#include "PgHubStore.h"
#include "ChildProcess.h"
#include "DayVerify.h"
#include "HubSchema.h"
#include "PgTestCluster.h"
#include "PgTestDatabase.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <memory>
#include <thread>

namespace {

const THubTimeMs Dec14 = ParseUtcDay("2026-12-14");

THubReading Reading(THubTimeMs timeMs, std::optional<uint64_t> seq, const std::string& freq,
                    const std::string& volt, const std::string& delta = "0.000",
                    const std::string& rocof = "0.0000") {
    return {timeMs, seq, freq, volt, delta, rocof};
}

class PgHubStoreTest : public ::testing::Test {
protected:
    PgHubStoreTest() : FConn(FDb.ConnectionString()) { InitHubSchema(FConn); }

    // On a connection of its own: a test may have stopped the server under FConn.
    std::vector<std::string> Rows(const std::string& query) {
        pqxx::connection conn(FDb.ConnectionString());
        pqxx::nontransaction tx(conn);
        std::vector<std::string> rows;
        for (const auto& row : tx.exec(query)) {
            std::string text;
            for (const auto& field : row)
                text += (text.empty() ? "" : "|") +
                        std::string(field.is_null() ? "NULL" : field.c_str());
            rows.push_back(text);
        }
        return rows;
    }

    TPgTestDatabase FDb;
    pqxx::connection FConn;
};

TEST_F(PgHubStoreTest, SecondDeliveryIsStoredOnceWithTheSitesDigits) {
    TPgHubStore store(FDb.ConnectionString());
    store.AddReadings("ondrix/volt",
                      {Reading(Dec14 + 167, 1, "60.010", "230.0", "-0.004", "0.0012"),
                       Reading(Dec14 + 333, 2, "59.990", "230.5")});
    store.AddReadings("ondrix/novolt", {Reading(Dec14 + 250, 7, "50.100", "")});
    EXPECT_EQ(store.Pending(), 3u);
    EXPECT_EQ(store.Flush(), 3u);
    EXPECT_EQ(store.Pending(), 0u);

    // The same rows again, as a backfill brings them (no seq), beside one new reading.
    store.AddReadings("ondrix/volt",
                      {Reading(Dec14 + 167, std::nullopt, "60.010", "230.0", "-0.004", "0.0012"),
                       Reading(Dec14 + 333, std::nullopt, "59.990", "230.5"),
                       Reading(Dec14 + 500, std::nullopt, "60.000", "229.9")});
    store.AddReadings("ondrix/novolt", {Reading(Dec14 + 250, std::nullopt, "50.100", "")});
    EXPECT_EQ(store.Flush(), 4u);

    EXPECT_EQ(Rows("SELECT s.prefix, to_char(r.time AT TIME ZONE 'UTC', 'HH24:MI:SS.MS'), r.seq,"
                   " r.frequency, r.voltage, r.delta, r.rocof"
                   " FROM reading r JOIN site s ON s.id = r.site ORDER BY s.prefix, r.time"),
              (std::vector<std::string>{
                  "ondrix/novolt|00:00:00.250|7|50.100|NULL|0.000|0.0000",
                  "ondrix/volt|00:00:00.167|1|60.010|230.0|-0.004|0.0012",
                  "ondrix/volt|00:00:00.333|2|59.990|230.5|0.000|0.0000",
                  "ondrix/volt|00:00:00.500|NULL|60.000|229.9|0.000|0.0000",
              }));
    EXPECT_EQ(store.NewestReading("ondrix/volt"), Dec14 + 500);
    EXPECT_EQ(store.NewestReading("ondrix/never"), std::nullopt);

    // Counts over half-open ranges, of what is committed.
    store.AddReadings("ondrix/volt", {Reading(Dec14 + 400, 9, "60.000", "229.9")});
    const struct {
        std::string Prefix;
        THubRange Range;
        std::size_t Count;
    } counts[] = {
        {"ondrix/volt", {Dec14, Dec14 + 1000}, 3},
        {"ondrix/volt", {Dec14 + 167, Dec14 + 500}, 2},
        {"ondrix/volt", {Dec14 + 168, Dec14 + 501}, 2},
        {"ondrix/volt", {Dec14 + 501, Dec14 + 900}, 0},
        {"ondrix/novolt", {Dec14, Dec14 + 1000}, 1},
        {"ondrix/never", {Dec14, Dec14 + 1000}, 0},
    };
    for (const auto& c : counts)
        EXPECT_EQ(store.CountReadings(c.Prefix, c.Range), c.Count)
            << c.Prefix << " " << c.Range.FromMs - Dec14 << ".." << c.Range.ToMs - Dec14;
}

TEST_F(PgHubStoreTest, ReadingsOfOneTimeAreKeptApartByTheirOccurrence) {
    const auto at = [](THubTimeMs ms, std::optional<uint64_t> seq, const char* freq,
                       uint16_t occurrence) {
        THubReading r = Reading(Dec14 + ms, seq, freq, "");
        r.Occurrence = occurrence;
        return r;
    };
    TPgHubStore store(FDb.ConnectionString());
    // Three readings of one serial read, then the clock set back onto the first's time.
    store.AddReadings("ondrix/a", {at(100, 1, "50.001", 0), at(200, 2, "50.002", 0),
                                   at(200, 3, "50.003", 1), at(200, 4, "50.004", 2)});
    EXPECT_EQ(store.Flush(), 4u);
    store.AddReadings("ondrix/a", {at(100, 5, "50.005", 1), at(150, 6, "50.006", 0)});
    EXPECT_EQ(store.Flush(), 2u);
    // Delivered again by a backfill, and a second time within one batch: stored once.
    store.AddReadings("ondrix/a",
                      {at(200, std::nullopt, "50.003", 1), at(200, std::nullopt, "50.003", 1),
                       at(100, std::nullopt, "50.005", 1)});
    EXPECT_EQ(store.Flush(), 3u);

    EXPECT_EQ(
        Rows("SELECT to_char(time AT TIME ZONE 'UTC', 'SS.MS'), occurrence, seq, frequency"
             " FROM reading ORDER BY time, occurrence"),
        (std::vector<std::string>{"00.100|0|1|50.001", "00.100|1|5|50.005", "00.150|0|6|50.006",
                                  "00.200|0|2|50.002", "00.200|1|3|50.003", "00.200|2|4|50.004"}));
    EXPECT_EQ(store.CountReadings("ondrix/a", {Dec14 + 100, Dec14 + 201}), 6u);
}

// A reading the site sent without delta or ROCOF is stored with them NULL; one with a number
// the database cannot hold is left out on its own, not with the batch of every other site.
TEST_F(PgHubStoreTest, OneUnstorableReadingDoesNotSpoilTheBatch) {
    TPgHubStore store(FDb.ConnectionString());
    store.AddReadings("ondrix/a", {Reading(Dec14, 1, "60.000", "", "", ""),
                                   Reading(Dec14 + 100, 2, "1e131073", ""),
                                   Reading(Dec14 + 200, 3, "60.000", "", "1e901")});
    store.AddReadings("ondrix/b", {Reading(Dec14, 1, "50.000", "")});
    // Times a partition cannot be named for, and texts no UTF-8 column takes.
    store.AddReadings("ondrix/b", {Reading(10'000'000'000'000'000, 2, "50.000", ""),
                                   Reading(-3'000'000'000'000, 3, "50.000", "")});
    store.AddEvent("ondrix/a",
                   {Dec14, "14/12/2026", "00:00:00.000", "00:00:01.000", "1e-901", "", "Delta F"});
    store.AddEvent("ondrix/a",
                   {Dec14, "14/12/2026", "00:00:00.000", "00:00:01.000", "", "", "Delta\xff F"});
    store.AddEvent("ondrix/a",
                   {Dec14, "14/12/2026", "00:00:00.000", std::string("0\0", 2), "", "", "Delta F"});
    EXPECT_EQ(store.Refused(), 7u);
    EXPECT_EQ(store.Pending(), 2u);
    EXPECT_EQ(store.Flush(), 2u);
    EXPECT_EQ(Rows("SELECT s.prefix, r.seq, r.frequency, r.delta, r.rocof FROM reading r"
                   " JOIN site s ON s.id = r.site ORDER BY s.prefix, r.time"),
              (std::vector<std::string>{"ondrix/a|1|60.000|NULL|NULL",
                                        "ondrix/b|1|50.000|0.000|0.0000"}));
    // What the check keeps out: the server refuses it, and with it all the batch.
    pqxx::connection conn(FDb.ConnectionString());
    pqxx::nontransaction tx(conn);
    EXPECT_THROW(tx.exec("SELECT '1e131073'::numeric"), pqxx::data_exception);
}

TEST_F(PgHubStoreTest, BatchOverTheMonthsEndMakesBothPartitions) {
    TPgHubStore store(FDb.ConnectionString());
    const THubTimeMs dec1 = ParseUtcDay("2026-12-01");
    store.AddReadings("ondrix/a",
                      {Reading(dec1 - 100, 1, "60.001", ""), Reading(dec1 + 67, 2, "60.002", "")});
    EXPECT_EQ(store.Flush(), 2u);
    EXPECT_EQ(Rows("SELECT count(*) FROM reading_y2026m11"), std::vector<std::string>{"1"});
    EXPECT_EQ(Rows("SELECT count(*) FROM reading_y2026m12"), std::vector<std::string>{"1"});

    // A second store (another hub) finds them made and adds to them.
    TPgHubStore other(FDb.ConnectionString());
    other.AddReadings("ondrix/a", {Reading(dec1 + 233, 3, "60.003", "")});
    EXPECT_EQ(other.Flush(), 1u);
    EXPECT_EQ(Rows("SELECT count(*) FROM reading_y2026m12"), std::vector<std::string>{"2"});
}

TEST_F(PgHubStoreTest, EventsAreStoredOnceWithMissingValuesAsNull) {
    TPgHubStore store(FDb.ConnectionString());
    const THubEvent step{Dec14 + 3600000, "14/12/2026", "01:00:00.000", "01:00:02.500",
                         "0.052",         "0.021",      "Delta F"};
    const THubEvent under{Dec14 + 7200000,  "14/12/2026", "02:00:00.000", "02:00:09.000", "", "",
                          "Under frequency"};
    store.AddEvent("ondrix/a", step);
    store.AddEvent("ondrix/a", under);
    EXPECT_EQ(store.Pending(), 0u); // events are no readings
    store.Flush();
    store.AddEvent("ondrix/a", step);
    store.Flush();
    EXPECT_EQ(Rows("SELECT to_char(start AT TIME ZONE 'UTC', 'HH24:MI:SS'), date, start_text,"
                   " stop, value, slope, type FROM event ORDER BY start"),
              (std::vector<std::string>{
                  "01:00:00|14/12/2026|01:00:00.000|01:00:02.500|0.052|0.021|Delta F",
                  "02:00:00|14/12/2026|02:00:00.000|02:00:09.000|NULL|NULL|Under frequency",
              }));
}

// Whatever fails, the batch is dropped with an error that says so, and the next batch is
// stored as if nothing had happened.
TEST_F(PgHubStoreTest, FailedFlushThrowsDropsTheBatchAndTheNextOneIsStored) {
    TPgHubStore store(FDb.ConnectionString());
    store.AddReadings("ondrix/a", {Reading(Dec14, 1, "60.000", "")});
    ASSERT_EQ(store.Flush(), 1u);

    // A row the database refuses in the middle of the batch (the operator's own rule).
    {
        pqxx::work tx(FConn);
        tx.exec("ALTER TABLE reading ADD CONSTRAINT plausible CHECK (frequency < 100)");
        tx.commit();
    }
    store.AddReadings("ondrix/a", {Reading(Dec14 + 1000, 2, "60.000", ""),
                                   Reading(Dec14 + 2000, 3, "150.000", "")});
    try {
        store.Flush();
        FAIL() << "a refused batch was reported as stored";
    } catch (const THubStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot store 2 readings and 0 events: "),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("\"plausible\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(store.Pending(), 0u);

    // The server goes away between two batches, and comes back.
    FDb.Cluster().Stop();
    store.AddReadings("ondrix/a", {Reading(Dec14 + 3000, 4, "60.000", "")});
    EXPECT_THROW(store.Flush(), THubStoreError);
    // No connection to lose any more: the next call says it cannot make one, and for what.
    try {
        store.SaveSite("ondrix/a", THubSiteStatus{}, Dec14);
        ADD_FAILURE() << "saved a site without a server";
    } catch (const THubStoreError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("cannot save the status of site ondrix/a: cannot "
                                              "connect to the database (host 127.0.0.1 port ",
                                              0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(store.Pending(), 0u);
    EXPECT_THROW(store.NewestReading("ondrix/a"), THubStoreError);
    FDb.Cluster().Start();

    store.AddReadings("ondrix/a", {Reading(Dec14 + 4000, 5, "60.000", "")});
    EXPECT_EQ(store.Flush(), 1u);
    EXPECT_EQ(Rows("SELECT string_agg(seq::text, ',' ORDER BY time) FROM reading"),
              std::vector<std::string>{"1,5"});
}

// The server goes away while a batch is inside its transaction: the batch throws, none of
// it is stored, and once the server is back the store carries on by itself.
TEST_F(PgHubStoreTest, ServerLostInTheMiddleOfABatch) {
    TPgHubStore store(FDb.ConnectionString());
    store.AddReadings("ondrix/a", {Reading(Dec14, 1, "60.000", "")});
    ASSERT_EQ(store.Flush(), 1u);

    // Another session holds the table, so the batch's insert waits inside its transaction.
    auto blocker = std::make_unique<pqxx::connection>(FDb.ConnectionString());
    auto lock = std::make_unique<pqxx::work>(*blocker);
    lock->exec("LOCK TABLE reading IN ACCESS EXCLUSIVE MODE");
    store.AddReadings("ondrix/a", {Reading(Dec14 + 1000, 2, "60.000", ""),
                                   Reading(Dec14 + 2000, 3, "60.000", "")});
    std::string error;
    std::thread flushing([&] {
        try {
            store.Flush();
        } catch (const THubStoreError& e) {
            error = e.what();
        }
    });
    const auto waiting = [&] {
        pqxx::connection watcher(FDb.ConnectionString());
        pqxx::nontransaction tx(watcher);
        return tx.exec("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                       " AND query LIKE 'INSERT INTO reading%'")[0][0]
                   .as<int>() == 1;
    };
    EXPECT_TRUE(WaitUntil(waiting, 30000));
    FDb.Cluster().Stop();
    flushing.join();
    EXPECT_NE(error.find("cannot store 2 readings and 0 events: "), std::string::npos) << error;
    lock.reset();
    blocker.reset();
    FDb.Cluster().Start();

    store.AddReadings("ondrix/a", {Reading(Dec14 + 3000, 4, "60.000", "")});
    EXPECT_EQ(store.Flush(), 1u);
    EXPECT_EQ(Rows("SELECT string_agg(seq::text, ',' ORDER BY time) FROM reading"),
              std::vector<std::string>{"1,4"});
}

TEST_F(PgHubStoreTest, SiteKeepsFirstSeenAndWhatAnOfflineStatusDoesNotSay) {
    TPgHubStore store(FDb.ConnectionString());
    THubSiteStatus online;
    online.Online = true;
    online.Run = "run-1";
    online.Location = "Vavuvava";
    online.Device = "Ondrix #1";
    online.Company = "ACME";
    online.ClockJson = R"({"synchronised":true,"uncertainty_ms":3})";
    store.SaveSite("ondrix/a", online, Dec14 + 1000);
    store.SaveSite("ondrix/a", THubSiteStatus{}, Dec14 + 5000);
    EXPECT_EQ(Rows("SELECT location, device, company, run, online,"
                   " to_char(first_seen AT TIME ZONE 'UTC', 'HH24:MI:SS'),"
                   " to_char(last_seen AT TIME ZONE 'UTC', 'HH24:MI:SS'), clock->>'uncertainty_ms'"
                   " FROM site"),
              std::vector<std::string>{"Vavuvava|Ondrix #1|ACME|run-1|f|00:00:01|00:00:05|3"});

    // A late message does not move last seen back; readings of a site seen before join it.
    online.Run = "run-2";
    store.SaveSite("ondrix/a", online, Dec14 + 2000);
    store.AddReadings("ondrix/a", {Reading(Dec14, 1, "60.000", "")});
    store.Flush();
    EXPECT_EQ(Rows("SELECT s.run, s.online, to_char(s.last_seen AT TIME ZONE 'UTC', 'HH24:MI:SS'),"
                   " count(r.*) FROM site s LEFT JOIN reading r ON r.site = s.id"
                   " GROUP BY s.id"),
              std::vector<std::string>{"run-2|t|00:00:05|1"});
}

TEST_F(PgHubStoreTest, RangesGapsAndIncidentsAreKeptAcrossStores) {
    {
        TPgHubStore store(FDb.ConnectionString());
        store.SaveCompleteRanges("ondrix/a",
                                 {{Dec14, Dec14 + 60000}, {Dec14 + 120000, Dec14 + 180000}});
        store.SaveCompleteRanges("ondrix/a", {{Dec14, Dec14 + 180000}});
        store.SaveGapState("ondrix/a", {{Dec14 + 180000, Dec14 + 240000}}, true);
        THubIncident incident{
            "frequency step", Dec14 + 1000, Dec14 + 3000, {"ondrix/a"}, THubVerdict::Local};
        store.SaveIncident(incident);
        // More sites join it: the same incident, told again.
        incident.Sites = {"ondrix/a", "ondrix/b\"quoted\""};
        incident.Verdict = THubVerdict::GridWide;
        incident.StopMs = Dec14 + 3500;
        store.SaveIncident(incident);
    }
    TPgHubStore later(FDb.ConnectionString());
    EXPECT_EQ(later.CompleteRanges("ondrix/a"), (std::vector<THubRange>{{Dec14, Dec14 + 180000}}));
    EXPECT_TRUE(later.CompleteRanges("ondrix/unknown").empty());
    EXPECT_EQ(Rows("SELECT extract(epoch FROM to_time - from_time), backfilling FROM site_gap"
                   " JOIN site ON site.id = site_gap.site"),
              std::vector<std::string>{"60.000000|t"});
    EXPECT_EQ(
        Rows("SELECT kind, extract(epoch FROM stop - start), sites[2], verdict FROM incident"),
        std::vector<std::string>{"frequency step|2.500000|ondrix/b\"quoted\"|grid-wide"});
    later.SaveGapState("ondrix/a", {}, false);
    later.Flush();
    EXPECT_EQ(Rows("SELECT count(*) FROM site_gap"), std::vector<std::string>{"0"});
}

// Complete ranges and gaps wait for the next flush and share its transaction: a failed
// flush keeps them, the last save of a site wins, and a flush without readings writes them.
TEST_F(PgHubStoreTest, SavedStateGoesWithTheNextFlushAndOutlivesAFailedOne) {
    const auto stateRows = [this] {
        return Rows("SELECT s.prefix || ' ' || r.kind || ' ' ||"
                    " (extract(epoch FROM r.from_time - timestamptz '2026-12-14 00:00Z'))::int ||"
                    " '-' || (extract(epoch FROM r.to_time - timestamptz '2026-12-14 00:00Z'))::int"
                    " || ' ' || s.backfilling"
                    " FROM (SELECT site, 'complete' AS kind, from_time, to_time"
                    " FROM site_complete_range UNION ALL"
                    " SELECT site, 'gap', from_time, to_time FROM site_gap) r"
                    " JOIN site s ON s.id = r.site ORDER BY 1");
    };
    TPgHubStore store(FDb.ConnectionString());
    store.AddReadings("ondrix/a", {Reading(Dec14, 1, "60.000", "")});
    ASSERT_EQ(store.Flush(), 1u);

    store.SaveCompleteRanges("ondrix/a", {{Dec14, Dec14 + 60000}});
    store.SaveGapState("ondrix/a", {{Dec14 + 60000, Dec14 + 120000}}, true);
    // A site with no reading yet, and a range no timestamptz holds beside a sound one.
    store.SaveCompleteRanges("ondrix/b", {{Dec14, Dec14 + 1000}, {Dec14, 300000000000000}});
    EXPECT_TRUE(store.HasUnsavedState());
    EXPECT_EQ(store.CompleteRanges("ondrix/a"), (std::vector<THubRange>{{Dec14, Dec14 + 60000}}));
    EXPECT_TRUE(stateRows().empty());

    {
        pqxx::work tx(FConn);
        tx.exec("ALTER TABLE reading ADD CONSTRAINT plausible CHECK (frequency < 100)");
        tx.commit();
    }
    store.AddReadings("ondrix/a", {Reading(Dec14 + 1000, 2, "150.000", "")});
    try {
        store.Flush();
        FAIL() << "a refused batch was reported as stored";
    } catch (const THubStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("with the state of 2 sites"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(stateRows().empty());
    EXPECT_TRUE(store.HasUnsavedState());

    store.SaveCompleteRanges("ondrix/a", {{Dec14, Dec14 + 120000}});
    EXPECT_EQ(store.Flush(), 0u);
    EXPECT_FALSE(store.HasUnsavedState());
    EXPECT_EQ(stateRows(),
              (std::vector<std::string>{"ondrix/a complete 0-120 true", "ondrix/a gap 60-120 true",
                                        "ondrix/b complete 0-1 false"}));

    // Gaps closed: the old rows go, the flag drops.
    store.SaveGapState("ondrix/a", {}, false);
    EXPECT_EQ(store.Flush(), 0u);
    EXPECT_EQ(stateRows(), (std::vector<std::string>{"ondrix/a complete 0-120 false",
                                                     "ondrix/b complete 0-1 false"}));
}

} // namespace
