// Packets per second through TMonitorCore::ProcessPacket: parse, median, histories,
// read-out texts, roll-over check, optionally the hourly-file append and all eight
// triggers; and the trigger stage on its own.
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

// A core at 1 cycle per sample with a history of the given length and its files in a
// temporary directory.
struct TPipelineRig {
    TTempDir Dir;
    TNullMonitorView View;
    TSilentSound Sound;
    TClockTimers Timers;
    TMonitorCore Core{View, Timers};

    TPipelineRig(benchmark::State& state, int readings, bool recording) {
        SetIniFileNameOverride(Dir.File("ondrix.ini"));
        TMonitorSettings& settings = Core.EditSettings();
        settings.FIntCyclesPerSample = 1;
        settings.FDisplayWindowSeconds = readings / 60;
        settings.FRecordingOff = !recording;
        settings.FDataDirectory = Dir.Dir();
        settings.FLogFile = Dir.File("Ondrixlog.txt");
        Core.SizeHistoryBuffers();
        if (Core.BufferSize() != readings)
            state.SkipWithError("history length not reached");
    }
    ~TPipelineRig() { SetIniFileNameOverride(""); }

    void Run(benchmark::State& state, const std::vector<std::string>& packets) {
        Core.BeginRun();
        std::size_t next = 0;
        for (auto _ : state) {
            Core.ProcessPacket(packets[next]);
            next = (next + 1) % packets.size();
        }
        benchmark::DoNotOptimize(Core.FreqLongArray()[0]);
        state.SetItemsProcessed(state.iterations());
        state.counters["packets/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
    }
};

// A recorder's packets around 60 Hz (about +-12 mHz of noise) with a voltage near 120 V.
// Every eighth packet carries no voltage unless voltageAlways; swinging adds steps that
// keep the triggers picking up and resetting (+160 mHz, +14 V).
std::vector<std::string> MakePackets(bool voltageAlways, bool swinging) {
    std::vector<std::string> packets;
    for (int i = 0; i < 1024; ++i) {
        int count = 150000 + (i * 37) % 61 - 30;
        int raw = 52000 + (i * 13) % 900;
        if (swinging && (i / 64) % 2 == 1) {
            count -= 400;
            raw += 6000;
        }
        std::string packet = std::to_string(count);
        if (voltageAlways || i % 8 != 0) {
            packet += ',';
            packet += std::to_string(raw);
        }
        packets.push_back(packet);
    }
    return packets;
}

// Arguments: history length in readings, recording (0 = no file I/O, 1 = append).
void BM_ProcessPacket(benchmark::State& state) {
    TPipelineRig rig(state, static_cast<int>(state.range(0)), state.range(1) != 0);
    rig.Run(state, MakePackets(false, false));
}

// All eight triggers, a voltage in every packet, no file I/O. Arguments: history length,
// and the signal: 0 = a quiet grid (triggers idle), 1 = swings.
void BM_ProcessPacketWithTriggers(benchmark::State& state) {
    TPipelineRig rig(state, static_cast<int>(state.range(0)), false);
    TTriggerBank bank(rig.Core.Settings(), rig.Core.FreqLongArray(), rig.Core.VoltLongArray(),
                      rig.View, rig.Sound, rig.Timers);
    rig.Core.SetTriggerStage(&bank);
    bank.ResetTriggerStates();
    rig.Run(state, MakePackets(true, state.range(1) != 0));
    rig.Core.SetTriggerStage(nullptr);
}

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

BENCHMARK(BM_ProcessPacket)
    ->ArgNames({"readings", "append"})
    ->Args({300, 0})
    ->Args({36000, 0})
    ->Args({300, 1})
    ->Args({36000, 1});

BENCHMARK(BM_ProcessPacketWithTriggers)
    ->ArgNames({"readings", "swinging"})
    ->Args({300, 0})
    ->Args({36000, 0})
    ->Args({36000, 1});

BENCHMARK(BM_TriggerStage)->ArgName("readings")->Arg(36000);
