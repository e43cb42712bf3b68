#include "PgTestDatabase.h"

#include "PgClusterEnvironment.h"

TPgTestDatabase::TPgTestDatabase()
    : FCluster(TPgClusterEnvironment::Cluster()), FName(FCluster.CreateDatabase()) {}

TPgTestDatabase::~TPgTestDatabase() {
    try {
        if (!FCluster.Running())
            FCluster.Start();
        FCluster.DropDatabase(FName);
    } catch (const std::exception&) {
        // A test that left the server broken has failed already; the cluster goes at the end.
    }
}

std::string TPgTestDatabase::ConnectionString() const {
    return FCluster.ConnectionString(FName);
}
