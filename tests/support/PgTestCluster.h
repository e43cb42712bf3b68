#pragma once
// A throw-away PostgreSQL 15 cluster for tests: initdb in a temporary folder, the server on
// a free loopback port with trust authentication (loopback only, no Unix socket), stopped
// and removed when the object goes. Run as root (as CI does), the server runs as the
// `postgres` user in a folder that user owns, since PostgreSQL refuses to run as root.
//
// Most tests do not make one of these: they take the binary's shared cluster from
// TPgClusterEnvironment::Cluster() and a database of their own from TPgTestDatabase.
#include "TempDir.h"

#include <string>

class TPgTestCluster {
public:
    // Throws std::runtime_error saying what is missing or which step failed (with the end of
    // the server's log) when the cluster cannot be made or started.
    TPgTestCluster();
    ~TPgTestCluster();
    TPgTestCluster(const TPgTestCluster&) = delete;
    TPgTestCluster& operator=(const TPgTestCluster&) = delete;

    int Port() const { return FPort; }
    // A libpq connection string for database on this cluster, as the superuser.
    std::string ConnectionString(const std::string& database) const;

    // Stops the server at once (clients are cut off) and starts it again on the same port
    // and data: for tests of a lost database.
    void Stop();
    void Start();
    bool Running() const { return FRunning; }

    // A new empty database with a name not used before; DropDatabase removes one.
    std::string CreateDatabase();
    void DropDatabase(const std::string& name);

private:
    void RunTool(const std::string& tool, const std::vector<std::string>& args,
                 const std::string& what) const;

    TTempDir FDir;
    std::string FDataDir;
    std::string FLogFile;
    int FPort = 0;
    bool FAsPostgresUser = false;
    bool FRunning = false;
    int FDatabaseCount = 0;
};
