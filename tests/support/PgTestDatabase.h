#pragma once
// An empty database of a test's own on the binary's shared cluster, dropped when the object
// goes:
//   TPgTestDatabase db;
//   TPgHubStore store(db.ConnectionString());
#include <string>

class TPgTestCluster;

class TPgTestDatabase {
public:
    TPgTestDatabase();
    ~TPgTestDatabase();
    TPgTestDatabase(const TPgTestDatabase&) = delete;
    TPgTestDatabase& operator=(const TPgTestDatabase&) = delete;

    const std::string& Name() const { return FName; }
    std::string ConnectionString() const;
    TPgTestCluster& Cluster() const { return FCluster; }

private:
    TPgTestCluster& FCluster;
    std::string FName;
};
