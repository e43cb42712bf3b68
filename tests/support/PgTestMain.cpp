// main() of test binaries that use the shared PostgreSQL cluster.
#include "PgClusterEnvironment.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TPgClusterEnvironment);
    return RUN_ALL_TESTS();
}
