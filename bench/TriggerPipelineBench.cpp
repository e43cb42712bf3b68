// Packets per second through TMonitorCore::ProcessPacket with all eight triggers running
// and a voltage in every packet (no file I/O). Arguments: history length in readings,
// and the signal: 0 = a quiet grid (triggers idle), 1 = swings that keep the triggers
// picking up and resetting.
#include "ClockTimers.h"
#include "IniFunctions.h"
#include "MonitorCore.h"
#include "TempDir.h"
#include "TriggerBank.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class TSilentSound : public TSoundPlayer {
public:
    void Play(const std::string&) override {}
};

std::vector<std::string> MakePackets(bool swinging) {
    std::vector<std::string> packets;
    for (int i = 0; i < 1024; ++i) {
        int count = 150000 + (i * 37) % 61 - 30; // about +-12 mHz of noise
        int raw = 52000 + (i * 13) % 900;        // about 119..121 V
        if (swinging && (i / 64) % 2 == 1) {
            count -= 400; // +160 mHz: over, delta and VT ROC
            raw += 6000;  // +14 V: over-voltage, voltage delta and step
        }
        packets.push_back(std::to_string(count) + "," + std::to_string(raw));
    }
    return packets;
}

void BM_ProcessPacketWithTriggers(benchmark::State& state) {
    const int readings = static_cast<int>(state.range(0));
    TTempDir dir;
    SetIniFileNameOverride(dir.File("ondrix.ini"));

    TNullMonitorView view;
    TSilentSound sound;
    TClockTimers timers;
    TMonitorCore core(view, timers);
    TMonitorSettings& settings = core.EditSettings();
    settings.FIntCyclesPerSample = 1;
    settings.FDisplayWindowSeconds = readings / 60;
    settings.FRecordingOff = true;
    settings.FDataDirectory = dir.Dir();
    settings.FLogFile = dir.File("Ondrixlog.txt");
    core.SizeHistoryBuffers();
    if (core.BufferSize() != readings)
        state.SkipWithError("history length not reached");
    TTriggerBank bank(core.Settings(), core.FreqLongArray(), core.VoltLongArray(), view, sound,
                      timers);
    core.SetTriggerStage(&bank);
    bank.ResetTriggerStates();
    core.BeginRun();

    const std::vector<std::string> packets = MakePackets(state.range(1) != 0);
    std::size_t next = 0;
    for (auto _ : state) {
        core.ProcessPacket(packets[next]);
        next = (next + 1) & 1023;
    }
    benchmark::DoNotOptimize(core.FreqLongArray()[0]);
    state.SetItemsProcessed(state.iterations());
    state.counters["packets/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    core.SetTriggerStage(nullptr);
    SetIniFileNameOverride("");
}

} // namespace

BENCHMARK(BM_ProcessPacketWithTriggers)
    ->ArgNames({"readings", "swinging"})
    ->Args({300, 0})
    ->Args({36000, 0})
    ->Args({36000, 1});

namespace {

// The trigger stage alone, per reading, on histories that move like the grid.
void BM_TriggerStage(benchmark::State& state) {
    const std::size_t readings = static_cast<std::size_t>(state.range(0));
    TTempDir dir;
    SetIniFileNameOverride(dir.File("ondrix.ini"));
    TMonitorSettings settings;
    settings.FRecordingOff = true;
    THistory<float> freq, volt;
    freq.Resize(readings);
    freq.Fill(60.0f);
    volt.Resize(readings);
    volt.Fill(120.0f);
    TNullMonitorView view;
    TSilentSound sound;
    TClockTimers timers;
    TTriggerBank bank(settings, freq, volt, view, sound, timers);
    bank.ResetTriggerStates();
    unsigned i = 0;
    for (auto _ : state) {
        const float f = 60.0f + static_cast<float>((i * 37) % 61) * 0.0004f - 0.012f;
        const float v = 120.0f + static_cast<float>((i * 13) % 9) * 0.25f - 1.0f;
        ++i;
        freq.Push(f);
        volt.Push(v);
        benchmark::DoNotOptimize(bank.CheckFrequencyTriggers(f));
        bank.CheckVoltageTriggers(v);
    }
    state.SetItemsProcessed(state.iterations());
    SetIniFileNameOverride("");
}

} // namespace

BENCHMARK(BM_TriggerStage)->ArgName("readings")->Arg(36000);
