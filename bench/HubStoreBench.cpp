// Readings per second that the hub's store sends into PostgreSQL: Flush of one batch (COPY
// into the staging table, then the insert that skips rows already stored) into a
// throw-away local cluster, for the owner's batch of 5 000 and a small one; and a batch
// that is all second delivery (a backfill over stored rows).
#include "HubSchema.h"
#include "PgConnect.h"
#include "PgHubStore.h"
#include "PgTestCluster.h"

#include <benchmark/benchmark.h>
#include <pqxx/pqxx>

#include <memory>

namespace {

constexpr int Sites = 100;
constexpr THubTimeMs Start = 1797206400000; // 2026-12-14 00:00 UTC

TPgTestCluster& Cluster() {
    static TPgTestCluster cluster;
    return cluster;
}

std::string FreshDatabase() {
    const std::string name = Cluster().CreateDatabase();
    pqxx::connection conn(Cluster().ConnectionString(name));
    InitHubSchema(conn);
    return Cluster().ConnectionString(name);
}

// Readings of all sites, in arrival order, one every 16 ms per site from step on.
void AddBatch(TPgHubStore& store, int64_t rows, int64_t& step) {
    std::vector<THubReading> one(1);
    for (int64_t i = 0; i < rows; ++i, ++step) {
        const int site = static_cast<int>(step % Sites);
        one[0] = {Start + step / Sites * 16,
                  static_cast<uint64_t>(step / Sites + 1),
                  "60.010",
                  site % 2 ? "230.5" : "",
                  "-0.004",
                  "0.0012"};
        store.AddReadings("ondrix/site" + std::to_string(site), one);
    }
}

void BM_FlushNewReadings(benchmark::State& state) {
    TPgHubStore store(FreshDatabase());
    int64_t step = 0;
    for (auto _ : state) {
        AddBatch(store, state.range(0), step);
        benchmark::DoNotOptimize(store.Flush());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlushNewReadings)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlushSecondDelivery(benchmark::State& state) {
    TPgHubStore store(FreshDatabase());
    int64_t step = 0;
    AddBatch(store, state.range(0), step);
    store.Flush();
    for (auto _ : state) {
        step = 0;
        AddBatch(store, state.range(0), step);
        benchmark::DoNotOptimize(store.Flush());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlushSecondDelivery)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
