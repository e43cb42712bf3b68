// Packets per second through TMonitorCore::ProcessPacket: parse, median, histories,
// read-out texts, roll-over check and, when recording, the hourly-file append.
// Arguments: history length in readings, recording (0 = no file I/O, 1 = append).
#include "ClockTimers.h"
#include "FormatSettings.h"
#include "IniFunctions.h"
#include "MonitorCore.h"
#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A recorder's packets around 60 Hz with a voltage near 120 V, some without one.
std::vector<std::string> MakePackets() {
    std::vector<std::string> packets;
    for (int i = 0; i < 1024; ++i) {
        const int count = 150000 + (i * 37) % 61 - 30;
        std::string packet = std::to_string(count);
        if (i % 8 != 0) {
            packet += ',';
            packet += std::to_string(52000 + (i * 13) % 900);
        }
        packets.push_back(packet);
    }
    return packets;
}

void BM_ProcessPacket(benchmark::State& state) {
    const int readings = static_cast<int>(state.range(0));
    const bool recording = state.range(1) != 0;
    TTempDir dir;
    SetIniFileNameOverride(dir.File("ondrix.ini"));

    TNullMonitorView view;
    TClockTimers timers;
    TMonitorCore core(view, timers);
    TMonitorSettings& settings = core.EditSettings();
    settings.FIntCyclesPerSample = 1;
    settings.FDisplayWindowSeconds = readings / 60;
    settings.FRecordingOff = !recording;
    settings.FDataDirectory = dir.Dir();
    settings.FLogFile = dir.File("Ondrixlog.txt");
    core.SizeHistoryBuffers();
    if (core.BufferSize() != readings)
        state.SkipWithError("history length not reached");
    core.BeginRun();

    const std::vector<std::string> packets = MakePackets();
    std::size_t next = 0;
    for (auto _ : state) {
        core.ProcessPacket(packets[next]);
        next = (next + 1) & 1023;
    }
    benchmark::DoNotOptimize(core.FreqLongArray()[0]);
    state.SetItemsProcessed(state.iterations());
    state.counters["packets/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    SetIniFileNameOverride("");
}

} // namespace

BENCHMARK(BM_ProcessPacket)
    ->ArgNames({"readings", "append"})
    ->Args({300, 0})
    ->Args({36000, 0})
    ->Args({300, 1})
    ->Args({36000, 1});
