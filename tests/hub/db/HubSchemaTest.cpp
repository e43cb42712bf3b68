#include "HubSchema.h"
#include "DayVerify.h"
#include "HubStore.h"
#include "PgHubStore.h"
#include "PgTestDatabase.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <functional>

namespace {

std::string Scalar(pqxx::connection& conn, const std::string& query) {
    pqxx::nontransaction tx(conn);
    const pqxx::result r = tx.exec(query);
    return r[0][0].is_null() ? "NULL" : r[0][0].c_str();
}

TEST(HubSchema, CreatedOnceAndLeftAloneTheSecondTime) {
    TPgTestDatabase db;
    pqxx::connection conn(db.ConnectionString());
    EXPECT_EQ(StoredSchemaVersion(conn), 0);

    const TSchemaUpgrade first = InitHubSchema(conn);
    EXPECT_EQ(first.FromVersion, 0);
    EXPECT_EQ(first.ToVersion, HubSchemaVersion);
    EXPECT_EQ(DescribeUpgrade(first), "Created the database schema (version 3).");

    const TSchemaUpgrade second = InitHubSchema(conn);
    EXPECT_EQ(second.FromVersion, HubSchemaVersion);
    EXPECT_EQ(second.ToVersion, HubSchemaVersion);
    EXPECT_EQ(DescribeUpgrade(second), "The database schema is up to date (version 3).");
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM hub_schema"), "1");
    for (const char* relation :
         {"site", "reading", "event", "incident", "site_complete_range", "site_gap", "site_health"})
        EXPECT_NE(Scalar(conn, std::string("SELECT to_regclass('") + relation + "')"), "NULL")
            << relation;
    // Partitions come with the data; a default partition would stop them from being made.
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM pg_inherits"
                           " WHERE inhparent = 'reading'::regclass"),
              "0");
}

TEST(HubSchema, UpgradeKeepsWhatTheOlderVersionHeld) {
    TPgTestDatabase db;
    pqxx::connection conn(db.ConnectionString());
    InitHubSchema(conn, 1);
    EXPECT_EQ(StoredSchemaVersion(conn), 1);
    EXPECT_EQ(Scalar(conn, "SELECT to_regclass('site_health')"), "NULL");
    {
        pqxx::work tx(conn);
        tx.exec("INSERT INTO site (prefix, location) VALUES ('ondrix/old', 'Here')");
        tx.commit();
    }

    const TSchemaUpgrade upgrade = InitHubSchema(conn, 2);
    EXPECT_EQ(upgrade.FromVersion, 1);
    EXPECT_EQ(upgrade.ToVersion, 2);
    EXPECT_EQ(DescribeUpgrade(upgrade),
              "Upgraded the database schema from version 1 to version 2.");
    EXPECT_EQ(StoredSchemaVersion(conn), 2);
    EXPECT_EQ(Scalar(conn, "SELECT location || ' ' || backfilling FROM site"), "Here false");
    EXPECT_EQ(Scalar(conn, "SELECT prefix FROM site_health"), "ondrix/old");
}

// Readings stored by version 2, in two month partitions, keep their rows and take
// occurrence 0; afterwards a repeat of a stored time is a row of its own and a second
// delivery is still refused, on the old partitions and on new ones alike.
TEST(HubSchema, UpgradeKeepsTheReadingsAndKeysThemByOccurrence) {
    TPgTestDatabase db;
    pqxx::connection conn(db.ConnectionString());
    InitHubSchema(conn, 2);
    {
        pqxx::work tx(conn);
        tx.exec("INSERT INTO site (prefix) VALUES ('ondrix/old')");
        for (const char* month : {"2026-11", "2026-12"}) {
            const std::string from = std::string(month) + "-01 00:00:00+00";
            tx.exec("CREATE TABLE reading_y" + std::string(month).replace(4, 1, "m") +
                    " PARTITION OF reading FOR VALUES FROM (" + tx.quote(from) + ") TO (" +
                    tx.quote(from) + "::timestamptz + interval '1 month')");
            tx.exec("INSERT INTO reading (site, time, seq, frequency, delta, rocof)"
                    " SELECT 1, " +
                    tx.quote(from) +
                    "::timestamptz + n * interval '100 ms', n, 50.000 + n / 1000.0, 0.000,"
                    " 0.0000 FROM generate_series(1, 500) n");
        }
        tx.commit();
    }
    const std::string before = Scalar(conn, "SELECT md5(string_agg(concat_ws('|', site, time,"
                                            " seq, frequency, voltage, delta, rocof), ','"
                                            " ORDER BY time)) FROM reading");

    const TSchemaUpgrade upgrade = InitHubSchema(conn);
    EXPECT_EQ(DescribeUpgrade(upgrade),
              "Upgraded the database schema from version 2 to version 3.");
    EXPECT_EQ(Scalar(conn, "SELECT md5(string_agg(concat_ws('|', site, time, seq, frequency,"
                           " voltage, delta, rocof), ',' ORDER BY time)) FROM reading"),
              before);
    EXPECT_EQ(Scalar(conn, "SELECT count(*) || ' ' || max(occurrence) FROM reading"), "1000 0");
    // The new key stands on the table and on each of its partitions.
    EXPECT_EQ(Scalar(conn, "SELECT string_agg(c.relname || ':' || pg_get_constraintdef(k.oid),"
                           " ', ' ORDER BY c.relname) FROM pg_constraint k"
                           " JOIN pg_class c ON c.oid = k.conrelid WHERE k.contype = 'p'"
                           " AND c.relname LIKE 'reading%'"),
              "reading:PRIMARY KEY (site, \"time\", occurrence), "
              "reading_y2026m11:PRIMARY KEY (site, \"time\", occurrence), "
              "reading_y2026m12:PRIMARY KEY (site, \"time\", occurrence)");

    pqxx::work tx(conn);
    // Rows a reading added: 1 when stored, 0 when refused as a second delivery.
    const auto added = [&](const char* time, int occurrence) {
        return tx
            .exec_params("INSERT INTO reading (site, time, occurrence, frequency)"
                         " VALUES (1, $1, $2, 50.5) ON CONFLICT DO NOTHING",
                         time, occurrence)
            .affected_rows();
    };
    const char* const oldMonth = "2026-11-01 00:00:00.1+00";
    EXPECT_EQ(added(oldMonth, 1), 1);
    EXPECT_EQ(added(oldMonth, 1), 0);
    EXPECT_EQ(added(oldMonth, 0), 0);
    tx.exec("CREATE TABLE reading_y2027m01 PARTITION OF reading"
            " FOR VALUES FROM ('2027-01-01 00:00:00+00') TO ('2027-02-01 00:00:00+00')");
    const char* const newMonth = "2027-01-01 00:00:00.1+00";
    EXPECT_EQ(added(newMonth, 0), 1);
    EXPECT_EQ(added(newMonth, 1), 1);
    EXPECT_EQ(added(newMonth, 1), 0);
}

// A hub or a verify run against a schema not yet upgraded says what to do, instead of
// failing on every batch.
TEST(HubSchema, AnOlderSchemaAsksForInitDb) {
    TPgTestDatabase db;
    pqxx::connection conn(db.ConnectionString());
    const auto expectAsked = [](const std::function<void()>& work, const std::string& says) {
        try {
            work();
            FAIL() << "taken: " << says;
        } catch (const THubStoreError& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    };
    TPgHubStore store(db.ConnectionString());
    const auto flush = [&] {
        store.AddReadings("ondrix/a", {{1797206400000, 1, "50.000", "", "0.000", "0.0000"}});
        store.Flush();
    };
    expectAsked(flush, "no hub schema: run ondrix-hub --init-db");
    InitHubSchema(conn, 2);
    expectAsked(flush, "version 2, older than this program's 3: run ondrix-hub --init-db");
    expectAsked([&] { ReadDatabaseDay(conn, "ondrix/a", 1797206400000); },
                "run ondrix-hub --init-db");
    InitHubSchema(conn);
    flush();
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM reading"), "1");
}

TEST(HubSchema, NewerSchemaIsRefusedUntouched) {
    TPgTestDatabase db;
    pqxx::connection conn(db.ConnectionString());
    InitHubSchema(conn);
    {
        pqxx::work tx(conn);
        tx.exec("UPDATE hub_schema SET version = 99");
        tx.commit();
    }
    try {
        InitHubSchema(conn);
        FAIL() << "a newer schema was taken";
    } catch (const THubStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("version 99, newer than this program's 3"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(StoredSchemaVersion(conn), 99);
}

} // namespace
