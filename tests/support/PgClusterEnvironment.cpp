/*
 * Holds the one test cluster shared by the binary. The first call to Cluster creates it and
 * TearDown destroys it; a failed start is kept in StartError and thrown again on every later call.
 */
#include "PgClusterEnvironment.h"

#include <stdexcept>

namespace {

std::unique_ptr<TPgTestCluster> SharedCluster;
std::string StartError;

} // namespace

void TPgClusterEnvironment::TearDown() {
    SharedCluster.reset();
}

TPgTestCluster& TPgClusterEnvironment::Cluster() {
    if (!SharedCluster) {
        if (!StartError.empty())
            throw std::runtime_error(StartError);
        try {
            SharedCluster = std::make_unique<TPgTestCluster>();
        } catch (const std::exception& e) {
            StartError = e.what();
            throw;
        }
    }
    return *SharedCluster;
}
