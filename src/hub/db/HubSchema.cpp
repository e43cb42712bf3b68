/*
 * Creates and upgrades the hub's PostgreSQL schema from an ordered list of SQL steps, and records
 * the version reached in the single-row table hub_schema. InitHubSchema takes an advisory lock,
 * reads the stored version, runs the missing steps with their version writes in one transaction,
 * and commits once. StoredSchemaVersion and RequireCurrentSchema only read the version, so the
 * store can check a connection before using it. The number of steps must equal HubSchemaVersion.
 */
#include "HubSchema.h"

#include "HubStore.h"

#include <pqxx/pqxx>

#include <iterator>

namespace {

// Step n takes the schema from version n-1 to n. Steps are never edited once released: a
// change is a new step.
const char* const UpgradeSteps[] = {
    // 1: sites, their readings by month, events and incidents.
    R"SQL(
CREATE TABLE site (
    id serial PRIMARY KEY,
    prefix text NOT NULL UNIQUE,
    location text NOT NULL DEFAULT '',
    device text NOT NULL DEFAULT '',
    company text NOT NULL DEFAULT '',
    first_seen timestamptz(3),
    last_seen timestamptz(3),
    run text NOT NULL DEFAULT '',
    online boolean NOT NULL DEFAULT false,
    clock jsonb
);
-- No foreign key to site: rows come in at the fleet's full rate, the check would cost on
-- every one of them, and the hub never removes a site. numeric keeps the digits the site
-- wrote, trailing zeros included. Partitions are made per month before a batch needs one;
-- there is no default partition, which would stop later months from being attached.
CREATE TABLE reading (
    site integer NOT NULL,
    time timestamptz(3) NOT NULL,
    seq bigint,
    frequency numeric NOT NULL,
    voltage numeric,
    delta numeric,
    rocof numeric,
    PRIMARY KEY (site, time)
) PARTITION BY RANGE (time);
CREATE TABLE event (
    site integer NOT NULL REFERENCES site (id),
    start timestamptz(3) NOT NULL,
    date text NOT NULL,
    start_text text NOT NULL,
    stop text NOT NULL,
    value numeric,
    slope numeric,
    type text NOT NULL,
    UNIQUE (site, start, type)
);
CREATE TABLE incident (
    id bigserial PRIMARY KEY,
    kind text NOT NULL,
    start timestamptz(3) NOT NULL,
    stop timestamptz(3) NOT NULL,
    sites text[] NOT NULL,
    verdict text NOT NULL CHECK (verdict IN ('grid-wide', 'local')),
    UNIQUE (kind, start)
);
)SQL",
    // 2: what the hub knows of each site's completeness, and the fleet's health.
    R"SQL(
ALTER TABLE site ADD COLUMN backfilling boolean NOT NULL DEFAULT false;
CREATE TABLE site_complete_range (
    site integer NOT NULL REFERENCES site (id),
    from_time timestamptz(3) NOT NULL,
    to_time timestamptz(3) NOT NULL,
    PRIMARY KEY (site, from_time)
);
CREATE TABLE site_gap (
    site integer NOT NULL REFERENCES site (id),
    from_time timestamptz(3) NOT NULL,
    to_time timestamptz(3) NOT NULL,
    PRIMARY KEY (site, from_time)
);
-- The expected count is the span the site should have sent in during the last hour (since
-- it was first seen; up to now while online, up to when it was last seen otherwise) over
-- its usual spacing of readings: the median step between its newest 600 readings, so no
-- setting of the site's rate is needed and a gap does not change it.
CREATE VIEW site_health AS
SELECT s.prefix,
       s.last_seen,
       s.online,
       (SELECT count(*) FROM reading r
         WHERE r.site = s.id AND r.time >= now() - interval '1 hour') AS readings_last_hour,
       CASE WHEN spacing.seconds IS NULL THEN NULL
            ELSE round(greatest(span.seconds, 0) / spacing.seconds)::bigint
       END AS expected_last_hour,
       (SELECT count(*) FROM site_gap g WHERE g.site = s.id) AS open_gaps,
       s.backfilling
  FROM site s
 CROSS JOIN LATERAL (
       SELECT extract(epoch FROM
                  CASE WHEN s.online THEN now() ELSE least(now(), s.last_seen) END
                  - greatest(now() - interval '1 hour', s.first_seen))::float8 AS seconds
       ) span
  LEFT JOIN LATERAL (
       SELECT percentile_cont(0.5) WITHIN GROUP (ORDER BY step) AS seconds
         FROM (SELECT extract(epoch FROM time - lag(time) OVER (ORDER BY time))::float8 AS step
                 FROM (SELECT time FROM reading WHERE site = s.id
                        ORDER BY time DESC LIMIT 601) newest) steps
        WHERE step > 0
       ) spacing ON true;
)SQL",
    // 3: readings that share a millisecond (several in one serial read, a clock set back)
    // are kept apart by their occurrence: how many earlier lines of the site's hourly file
    // carry the same time. Rows stored before take 0: of readings that shared a time only
    // the first delivered was kept. The constant default adds the column without rewriting
    // the partitions; the new key is built on every partition.
    R"SQL(
ALTER TABLE reading ADD COLUMN occurrence smallint NOT NULL DEFAULT 0;
ALTER TABLE reading DROP CONSTRAINT reading_pkey;
ALTER TABLE reading ADD PRIMARY KEY (site, time, occurrence);
)SQL",
};

// Step n sits at index n-1, so the array's size is the newest version this code can build.
constexpr int KnownVersions = static_cast<int>(std::size(UpgradeSteps));
// Adding a step without raising HubSchemaVersion, or the reverse, stops the build.
static_assert(KnownVersions == HubSchemaVersion);

// Reads inside the caller's transaction, so under InitHubSchema's lock the version cannot change
// before the steps run.
int ReadVersion(pqxx::transaction_base& tx) {
    // to_regclass gives NULL for a missing table instead of an error that would abort the
    // transaction, so a database without hub_schema reads as version 0.
    const pqxx::result table = tx.exec("SELECT to_regclass('hub_schema') IS NOT NULL");
    if (!table[0][0].as<bool>())
        return 0;
    const pqxx::result row = tx.exec("SELECT version FROM hub_schema");
    // A table without its row also counts as 0, so every step then runs again from the first.
    return row.empty() ? 0 : row[0][0].as<int>();
}

} // namespace

int StoredSchemaVersion(pqxx::connection& conn) {
    try {
        pqxx::read_transaction tx(conn);
        return ReadVersion(tx);
    } catch (const pqxx::failure& e) {
        // Only pqxx failures are turned into THubStoreError here, with a message naming what was
        // being read.
        throw THubStoreError(std::string("cannot read the database's schema version: ") + e.what());
    }
}

void RequireCurrentSchema(pqxx::connection& conn) {
    const int version = StoredSchemaVersion(conn);
    // Missing and older schemas are refused with the command that fixes them. A stored version
    // newer than HubSchemaVersion passes this check; only InitHubSchema refuses one.
    if (version == 0)
        throw THubStoreError("the database holds no hub schema: run ondrix-hub --init-db");
    if (version < HubSchemaVersion)
        throw THubStoreError("the database's schema is version " + std::to_string(version) +
                             ", older than this program's " + std::to_string(HubSchemaVersion) +
                             ": run ondrix-hub --init-db to upgrade it");
}

TSchemaUpgrade InitHubSchema(pqxx::connection& conn, int targetVersion) {
    // A target of 0, or one past the last step, would index UpgradeSteps outside its bounds.
    if (targetVersion < 1 || targetVersion > KnownVersions)
        throw THubStoreError("schema version " + std::to_string(targetVersion) +
                             " is unknown to this program");
    TSchemaUpgrade upgrade;
    // Declared outside the try so the failure message can name the step that was running: version
    // + 1.
    int version = 0;
    try {
        // The advisory lock is transaction-level and is released at commit or rollback. A second
        // hub waits there and then reads the version the first one wrote.
        pqxx::work tx(conn);
        // Hubs started together would otherwise both find the schema missing.
        tx.exec("SELECT pg_advisory_xact_lock(hashtext('ondrix-hub schema'))");
        version = ReadVersion(tx);
        // Both fields are set before any step runs. A schema already at the target therefore
        // reports FromVersion equal to ToVersion, and DescribeUpgrade calls it up to date.
        upgrade.FromVersion = version;
        upgrade.ToVersion = version;
        if (version > targetVersion)
            throw THubStoreError("the database's schema is version " + std::to_string(version) +
                                 ", newer than this program's " + std::to_string(targetVersion) +
                                 ": use the ondrix-hub that made it, or a newer one");
        // The CHECK allows the boolean key only the value true, so the table holds one row at
        // most. IF NOT EXISTS covers a table that was left without its row.
        if (version == 0)
            tx.exec("CREATE TABLE IF NOT EXISTS hub_schema ("
                    " one boolean PRIMARY KEY DEFAULT true CHECK (one),"
                    " version integer NOT NULL)");
        // Example: with stored version 1 and target 3, this runs UpgradeSteps[1] and then
        // UpgradeSteps[2], writing 2 and then 3 into hub_schema.
        for (; version < targetVersion; ++version) {
            tx.exec(UpgradeSteps[version]);
            // The upsert on the fixed key inserts the first row and overwrites it after that.
            tx.exec_params("INSERT INTO hub_schema (version) VALUES ($1)"
                           " ON CONFLICT (one) DO UPDATE SET version = EXCLUDED.version",
                           version + 1);
        }
        // All steps share this one commit. A failure at any step also rolls back the earlier steps
        // of this call, leaving the version that was read at the start.
        tx.commit();
        upgrade.ToVersion = version;
    } catch (const THubStoreError&) {
        // Rethrown unwrapped, so the newer-version message reaches the user as written.
        throw;
    } catch (const std::exception& e) {
        // Example: with stored version 2, a failure in step 3 says "from version 2 to version 3".
        throw THubStoreError("cannot bring the database's schema from version " +
                             std::to_string(upgrade.FromVersion) + " to version " +
                             std::to_string(version + 1) + ": " + e.what());
    }
    return upgrade;
}

std::string DescribeUpgrade(const TSchemaUpgrade& upgrade) {
    // Examples: 3 to 3 gives the up-to-date line, 0 to 3 the created line, and 1 to 3 the upgraded
    // line.
    if (upgrade.FromVersion == upgrade.ToVersion)
        return "The database schema is up to date (version " + std::to_string(upgrade.ToVersion) +
               ").";
    if (upgrade.FromVersion == 0)
        return "Created the database schema (version " + std::to_string(upgrade.ToVersion) + ").";
    return "Upgraded the database schema from version " + std::to_string(upgrade.FromVersion) +
           " to version " + std::to_string(upgrade.ToVersion) + ".";
}
