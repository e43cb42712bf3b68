// A whole day of hourly files, as the monitor writes them, processed by ProcessDay.
// Budgets: 6 readings/s (518 400 lines) under 0.5 s, 60 readings/s (5.2 million) under 5 s.
#include "DataLine.h"
#include "DayProcessor.h"
#include "IniFunctions.h"
#include "StatsPaths.h"
#include "StatsView.h"
#include "TempDir.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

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

    explicit TGeneratedDay(int readingsPerSecond) {
        WriteWholeFile(Dir.File("stats.ini"), "[Files]\ncsv directory=" + Dir.Dir() +
                                                  "data\n[Stats]\nstats directory=" + Dir.Dir() +
                                                  "out\n");
        SetIniFileNameOverride(Dir.File("stats.ini"));
        std::filesystem::create_directories(Dir.Dir() + "data");
        std::mt19937 rng(readingsPerSecond);
        std::normal_distribution<double> freq(50.0, 0.02), volt(230.0, 1.5), delta(0, 0.004),
            rocof(0, 0.0008);
        const int perHour = 3600 * readingsPerSecond;
        for (int hour = 0; hour < 24; ++hour) {
            std::string text = "\xEF\xBB\xBF";
            text.reserve(static_cast<size_t>(perHour) * 40);
            char line[96];
            for (int i = 0; i < perHour; ++i) {
                const int ms =
                    static_cast<int>(static_cast<long long>(i) * 1000 / readingsPerSecond);
                const int s = ms / 1000;
                const int n =
                    (i % 50 == 0)
                        // now and then a reading without voltage
                        ? std::snprintf(line, sizeof line, "%02d:%02d:%02d.%03d,%.3f,%.3f,%.4f\r\n",
                                        hour, s / 60, s % 60, ms % 1000, freq(rng), delta(rng),
                                        rocof(rng))
                        : std::snprintf(line, sizeof line,
                                        "%02d:%02d:%02d.%03d,%.3f,%.1f,%.3f,%.4f\r\n", hour, s / 60,
                                        s % 60, ms % 1000, freq(rng), volt(rng), delta(rng),
                                        rocof(rng));
                text.append(line, static_cast<size_t>(n));
            }
            WriteWholeFile(HourlyFileName(BenchDay, hour), text);
            Lines += perHour;
        }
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

void BM_ProcessDay(benchmark::State& state) {
    TGeneratedDay& day = Day(static_cast<int>(state.range(0)));
    TSilentView view;
    TDayProcessor processor(view);
    for (auto _ : state) {
        if (!processor.ProcessDay(BenchDay))
            state.SkipWithError("the generated day was not processed");
    }
    state.counters["lines"] = static_cast<double>(day.Lines);
    state.SetItemsProcessed(state.iterations() * day.Lines);
}
BENCHMARK(BM_ProcessDay)->Arg(6)->Arg(60)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
