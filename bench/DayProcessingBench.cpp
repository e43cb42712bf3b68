// A whole day of hourly files, as the monitor writes them, processed by ProcessDay on one
// and on two threads, beside the floor: the files mapped and parsed, nothing more.
// Budgets: 6 readings/s (518 400 lines) under 0.5 s, 60 readings/s (5.2 million) under 5 s.
#include "DataLine.h"
#include "DayFloor.h"
#include "DayProcessor.h"
#include "GeneratedDay.h"
#include "IniFunctions.h"
#include "StatsPaths.h"
#include "StatsView.h"
#include "TempDir.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace {

class TSilentView : public TStatsView {
public:
    void AddMessage(const std::string&) override {}
};

const TDateTime BenchDay = EncodeDate(2026, 4, 20);

// One generated day per reading rate, kept for the whole run.
struct TGeneratedDay {
    TTempDir Dir;
    long long Lines = 0;
    std::vector<std::string> Files;

    explicit TGeneratedDay(int readingsPerSecond) {
        WriteWholeFile(Dir.File("stats.ini"),
                       "[Files]\ncsv directory=" + Dir.Dir() +
                           "data\n[Stats]\nstats directory=" + Dir.Dir() +
                           "out\n[Histogram]\nROCOF Threshold=0.0035\nDelta Threshold=0.0035\n");
        SetIniFileNameOverride(Dir.File("stats.ini"));
        std::filesystem::create_directories(Dir.Dir() + "data");
        TGeneratedDayShape shape;
        shape.ReadingsPerSecond = readingsPerSecond;
        Lines = WriteGeneratedDay(shape, [](int hour) { return HourlyFileName(BenchDay, hour); });
        for (int hour = 0; hour < 24; ++hour)
            Files.push_back(HourlyFileName(BenchDay, hour));
    }
};

TGeneratedDay& Day(int readingsPerSecond) {
    static std::map<int, std::unique_ptr<TGeneratedDay>> days;
    auto& day = days[readingsPerSecond];
    if (!day)
        day = std::make_unique<TGeneratedDay>(readingsPerSecond);
    SetIniFileNameOverride(day->Dir.File("stats.ini"));
    return *day;
}

// Arguments: readings per second, threads.
void BM_ProcessDay(benchmark::State& state) {
    TGeneratedDay& day = Day(static_cast<int>(state.range(0)));
    TSilentView view;
    TDayProcessor processor(view);
    processor.SetJobs(static_cast<unsigned>(state.range(1)));
    for (auto _ : state) {
        if (!processor.ProcessDay(BenchDay))
            state.SkipWithError("the generated day was not processed");
    }
    state.counters["lines"] = static_cast<double>(day.Lines);
    state.SetItemsProcessed(state.iterations() * day.Lines);
}
BENCHMARK(BM_ProcessDay)
    ->ArgsProduct({{6, 60}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// The floor beside it: the same files mapped and every field parsed, nothing else.
void BM_FloorPass(benchmark::State& state) {
    TGeneratedDay& day = Day(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FloorPass(day.Files, static_cast<unsigned>(state.range(1))));
    state.SetItemsProcessed(state.iterations() * day.Lines);
}
BENCHMARK(BM_FloorPass)
    ->ArgsProduct({{6, 60}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

void BM_ParseDataLine(benchmark::State& state) {
    const std::string line = "14:03:07.250,59.998,120.3,-0.004,0.0012";
    TDataSample sample;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseDataLine(line, sample));
        benchmark::DoNotOptimize(sample);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseDataLine);

} // namespace
