#pragma once
// The hub's tables, created and upgraded by `ondrix-hub --init-db`. The schema carries its
// version in the one-row table hub_schema; each upgrade step runs in the same transaction
// as the version it writes, so a failed step leaves the database at the version before.
#include <string>

#include <pqxx/connection>

constexpr int HubSchemaVersion = 3;

struct TSchemaUpgrade {
    int FromVersion = 0; // 0: there was no schema
    int ToVersion = 0;
};

// Brings the schema from its stored version up to targetVersion, one step at a time.
// Harmless to run again: a schema at targetVersion is left alone. Several hubs may run it
// at once (they take turns). Throws THubStoreError when a step fails, or when the stored
// version is newer than targetVersion (a newer program made it).
TSchemaUpgrade InitHubSchema(pqxx::connection& conn, int targetVersion = HubSchemaVersion);

// The stored version; 0 when the database holds no hub schema.
int StoredSchemaVersion(pqxx::connection& conn);

// Throws THubStoreError saying to run --init-db when the stored schema is older than this
// program's (or missing): its statements would fail on every batch otherwise.
void RequireCurrentSchema(pqxx::connection& conn);

// What InitHubSchema did, as one line for the user.
std::string DescribeUpgrade(const TSchemaUpgrade& upgrade);
