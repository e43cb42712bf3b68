// Readings per second through the whole replay path: hourly files read from disk, lines
// parsed, the guard, the recorded clock and its timers, the pipeline and all eight
// triggers, record lines out. One settings combination, and a 4 x 4 sweep on one and on
// two threads, its records counted or written to their files.
#include "DateTime.h"
#include "HourlyRecorder.h"
#include "IniFunctions.h"
#include "RecordOutput.h"
#include "ReplayRun.h"
#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A day of 6 readings/s in the monitor's hourly files: noise around 60 Hz with a voltage,
// and a 50 mHz dip of 50 s every 20 minutes, so the triggers pick up and record.
class TRecordedDay {
public:
    static constexpr int64_t Readings = 6 * 86400;

    TRecordedDay() {
        WriteWholeFile(Ini(), "[General]\r\nData Directory=" + FDir.Dir() + "\r\n");
        SetIniFileNameOverride(Ini());
        const TDateTime day = EncodeDate(2025, 3, 9);
        for (int hour = 0; hour < 24; ++hour) {
            std::string text = "\xEF\xBB\xBF";
            for (int i = 0; i < 6 * 3600; ++i) {
                const int64_t n = int64_t{hour} * 6 * 3600 + i;
                const TDateTime t =
                    day + (hour * 3600000.0 + std::round(i * 1000.0 / 6)) / MsPerDay;
                float f = 60.0f + 0.001f * static_cast<float>((n * 7919) % 9 - 4);
                if (n % 7200 < 300)
                    f -= 0.05f;
                const float v = 120.0f + 0.1f * static_cast<float>((n * 104729) % 11 - 5);
                text += THourlyRecorder::FormatDataLine(t, f, v, 0, 0) + "\r\n";
            }
            WriteWholeFile(THourlyRecorder::HourlyFileName(FDir.Dir(), day + hour / 24.0), text);
        }
        SetIniFileNameOverride("");
    }

    std::string Ini() const { return FDir.File("ondrix.ini"); }
    std::string Folder() const { return FDir.Dir(); }

private:
    TTempDir FDir;
};

const TRecordedDay& Day() {
    static const TRecordedDay day;
    return day;
}

// toFiles: the records go to their monthly files in a folder per combination, as with
// --out; otherwise they are only counted.
void RunReplay(benchmark::State& state, const TSweepPlan& plan, unsigned jobs = 1,
               bool toFiles = false) {
    const TRecordedDay& day = Day();
    const TTempDir out;
    int64_t events = 0; // the run calls the output one line at a time
    for (auto _ : state) {
        TRecordOutput records(true, nullptr);
        TReplayRun run(
            day.Ini(), plan, toFiles ? out.Dir() : "",
            [&](const std::string& file, const std::string& line) {
                ++events;
                if (toFiles)
                    records.Write(file, line);
            },
            jobs);
        run.Run(ListSources({day.Folder()}, {}), {}, nullptr, nullptr);
        records.Finish();
        if (run.Counts().Readings != TRecordedDay::Readings)
            state.SkipWithError("not every reading was replayed");
    }
    SetIniFileNameOverride("");
    if (events == 0)
        state.SkipWithError("the day produced no events");
    state.SetItemsProcessed(state.iterations() * TRecordedDay::Readings);
    state.counters["readings/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * TRecordedDay::Readings),
                           benchmark::Counter::kIsRate);
}

void BM_ReplayDay(benchmark::State& state) {
    RunReplay(state, TSweepPlan({}));
}
BENCHMARK(BM_ReplayDay)->Unit(benchmark::kMillisecond);

void BM_ReplayDaySweep4x4(benchmark::State& state) {
    std::string error;
    RunReplay(state,
              TSweepPlan({*ParseSweepKey("Delta 1/Threshold=0.019,0.025,0.035,0.05", error),
                          *ParseSweepKey("VT df/dt/Slope=0.0035,0.005,0.007,0.01", error)}),
              static_cast<unsigned>(state.range(0)), state.range(1) != 0);
}
// Arguments: threads (--jobs), records written to files (1) or only counted (0).
BENCHMARK(BM_ReplayDaySweep4x4)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
