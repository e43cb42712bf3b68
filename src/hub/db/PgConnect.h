#pragma once
// Reaching the hub's database from the "Connection" setting of section "Database".
#include <memory>
#include <string>

#include <pqxx/connection>

// The setting as libpq takes it: a connection string (key=value pairs or a postgresql://
// URI) as it stands, a bare word as a service name of pg_service.conf, and empty text as
// empty (libpq then reads PGHOST, PGPORT, PGUSER, PGPASSFILE ... as psql does). Throws
// THubStoreError for a setting that holds a password, or that libpq cannot read; the
// message never repeats the setting.
std::string ConnectionInfo(const std::string& setting);

// Where a connection goes, for messages: "host H port P database D", with libpq's
// environment for what the setting leaves out. Never holds a password.
std::string DescribeConnection(const std::string& setting);

// An open connection; THubStoreError naming the server and libpq's reason when it fails.
std::unique_ptr<pqxx::connection> ConnectHubDatabase(const std::string& setting);
