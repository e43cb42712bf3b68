// What the clock watch adds to every reading: the step check alone, and the whole of it
// (the system's wall and monotonic clocks read, the link delay counted, the step check).
#include "Clock.h"
#include "ClockStepCheck.h"
#include "ClockTimers.h"
#include "ClockWatch.h"
#include "LinkDelayHistogram.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void BM_StepCheck(benchmark::State& state) {
    TClockStepCheck check;
    int64_t wall = 1'765'000'000'000'000, monotonic = 42'000'000;
    for (auto _ : state) {
        wall += 166'667 + (monotonic & 7); // a reading later, with a little jitter
        monotonic += 166'667;
        benchmark::DoNotOptimize(check.Check(wall, monotonic));
    }
}
BENCHMARK(BM_StepCheck);

void BM_LinkDelayAdd(benchmark::State& state) {
    TLinkDelayHistogram histogram;
    int64_t us = 0;
    for (auto _ : state) {
        histogram.Add(us & 0xFFFF);
        us += 37;
    }
    benchmark::DoNotOptimize(histogram.Count());
}
BENCHMARK(BM_LinkDelayAdd);

class TSteadyClockQuality : public TClockQualitySource {
public:
    TClockQuality Read() override { return {}; }
};

// The call the pipeline makes for every reading, on the system clock.
void BM_ReadingStamped(benchmark::State& state) {
    TSteadyClockQuality source;
    TMonitorSettings settings;
    settings.FRecordingOff = true;
    settings.FLogFile.clear(); // nothing written where the benchmark runs
    TNullMonitorView view;
    TClockTimers timers;
    TClockWatch watch(source, settings, view, timers);
    for (auto _ : state) {
        watch.PacketRead(Clock().MonotonicUs());
        watch.ReadingStamped();
    }
    benchmark::DoNotOptimize(watch.CurrentLinkDelay());
}
BENCHMARK(BM_ReadingStamped);

// The two clock reads alone, to tell them from the watch's own work.
void BM_TwoClockReads(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Clock().UtcUs());
        benchmark::DoNotOptimize(Clock().MonotonicUs());
    }
}
BENCHMARK(BM_TwoClockReads);

} // namespace
