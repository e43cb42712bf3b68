#pragma once
// One PostgreSQL cluster for a whole test binary, started when a test first asks for it and
// stopped when GoogleTest tears its environments down. Register it once per binary: link
// ondrix_test_pg_main (a main() that does so), or in your own main
//   ::testing::AddGlobalTestEnvironment(new TPgClusterEnvironment);
// Run such a binary as one ctest test (add_test, not gtest_discover_tests), or every test
// starts a cluster of its own.
#include "PgTestCluster.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class TPgClusterEnvironment : public ::testing::Environment {
public:
    void TearDown() override;

    // The shared cluster; started on the first call. A cluster that could not start throws
    // the same error to every test that asks, without trying again.
    static TPgTestCluster& Cluster();
};
