#include "HubSchema.h"
#include "HubStore.h"
#include "PgTestDatabase.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>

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
    EXPECT_EQ(DescribeUpgrade(first), "Created the database schema (version 2).");

    const TSchemaUpgrade second = InitHubSchema(conn);
    EXPECT_EQ(second.FromVersion, HubSchemaVersion);
    EXPECT_EQ(second.ToVersion, HubSchemaVersion);
    EXPECT_EQ(DescribeUpgrade(second), "The database schema is up to date (version 2).");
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

    const TSchemaUpgrade upgrade = InitHubSchema(conn);
    EXPECT_EQ(upgrade.FromVersion, 1);
    EXPECT_EQ(upgrade.ToVersion, 2);
    EXPECT_EQ(DescribeUpgrade(upgrade),
              "Upgraded the database schema from version 1 to version 2.");
    EXPECT_EQ(StoredSchemaVersion(conn), 2);
    EXPECT_EQ(Scalar(conn, "SELECT location || ' ' || backfilling FROM site"), "Here false");
    EXPECT_EQ(Scalar(conn, "SELECT prefix FROM site_health"), "ondrix/old");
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
        EXPECT_NE(std::string(e.what()).find("version 99, newer than this program's 2"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(StoredSchemaVersion(conn), 99);
}

} // namespace
