// Packets per second through TMonitorCore::ProcessPacket: parse, median, histories,
// read-out texts, roll-over check, optionally the hourly-file append, all eight triggers
// and publishing; the trigger stage on its own; what publishing adds per reading; and what
// counting a line's occurrence in its hourly file costs.
#include "ClockTimers.h"
#include "HourlyOccurrences.h"
#include "HourlyRecorder.h"
#include "IniFunctions.h"
#include "MonitorCore.h"
#include "MqttPublisher.h"
#include "PublishFeed.h"
#include "TempDir.h"
#include "TriggerBank.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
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

// A publisher whose broker never answers (nothing listens on port 1 of the loopback):
// its queue fills and every further reading pushes out the oldest, the most work a
// hand-over can take.
std::unique_ptr<TMqttPublisher> UnreachablePublisher() {
    TMqttSettings settings;
    settings.Enabled = true;
    settings.Host = "127.0.0.1";
    settings.Port = 1;
    settings.TopicPrefix = "bench/ondrix";
    auto publisher = std::make_unique<TMqttPublisher>(settings, "bench");
    publisher->Start();
    return publisher;
}

// As BM_ProcessPacketWithTriggers on a quiet grid, with every reading published.
void BM_ProcessPacketWithPublishing(benchmark::State& state) {
    TPipelineRig rig(state, static_cast<int>(state.range(0)), false);
    TTriggerBank bank(rig.Core.Settings(), rig.Core.FreqLongArray(), rig.Core.VoltLongArray(),
                      rig.View, rig.Sound, rig.Timers);
    rig.Core.SetTriggerStage(&bank);
    bank.ResetTriggerStates();
    auto publisher = UnreachablePublisher();
    TPublishFeed feed(*publisher, 1);
    rig.Core.SetPublishFeed(&feed);
    bank.SetPublishFeed(&feed);
    rig.Run(state, MakePackets(true, false));
    rig.Core.SetPublishFeed(nullptr);
    bank.SetPublishFeed(nullptr);
    rig.Core.SetTriggerStage(nullptr);
}

// What publishing adds to one reading on the packet path: the JSON text and the
// hand-over. Arguments: broker_unreachable 0 = the queue is drained by a thread as a
// connected publisher does, 1 = the queue is full and every reading pushes out the
// oldest; recording 1 = the hourly line is made for the file anyway and publishing reuses
// it, 0 = recording is off and the line is made for publishing alone.
void BM_PublishReading(benchmark::State& state) {
    class TQueuePort : public TPublishPort {
    public:
        explicit TQueuePort(TPublishQueue& queue) : FQueue(queue) {}
        void Publish(TPublishMessage&& message) override {
            FQueue.Push({"bench/ondrix/reading", std::move(message.Payload), 0});
        }

    private:
        TPublishQueue& FQueue;
    };
    TPublishQueue drained(TMqttPublisher::DefaultQueueCapacity);
    TQueuePort queuePort(drained);
    std::atomic<bool> stop{false};
    std::thread drainer;
    std::unique_ptr<TMqttPublisher> unreachable;
    TPublishPort* port = &queuePort;
    if (state.range(0) == 0) {
        drainer = std::thread([&] {
            while (!stop)
                if (!drained.Take())
                    std::this_thread::yield();
        });
    } else {
        unreachable = UnreachablePublisher();
        port = unreachable.get();
    }
    const bool recording = state.range(1) != 0;
    const TDateTime start = EncodeDateTime({2025, 3, 9, 13, 59, 0, 0});
    std::vector<TDateTime> times;
    std::vector<float> freqs;
    std::vector<std::string> lines;
    for (int i = 0; i < 1024; ++i) {
        times.push_back(start + i / 6.0 / SecondsPerDay);
        freqs.push_back(60.0f + static_cast<float>((i * 37) % 61) * 0.0004f - 0.012f);
        lines.push_back(
            THourlyRecorder::FormatDataLine(times[i], freqs[i], 120.1f, 0.003f, -0.0002f));
    }
    TPublishFeed feed(*port, 1);
    std::size_t i = 0;
    for (auto _ : state) {
        if (feed.CountReading()) {
            if (recording)
                feed.Reading(times[i], true, lines[i]);
            else
                feed.Reading(
                    times[i], true,
                    THourlyRecorder::FormatDataLine(times[i], freqs[i], 120.1f, 0.003f, -0.0002f));
        }
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
    stop = true;
    if (drainer.joinable())
        drainer.join();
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

// The occurrence of each line of an hour at 60 readings a second, the file never on disk.
// Argument: one line in how many repeats the stamp before it (0: none does); one in 1000
// goes back a second, as a clock set back does, when the argument is negative.
void BM_HourlyOccurrences(benchmark::State& state) {
    TPendingWrites pending([](const std::string&) {}, [](std::size_t, int64_t) {});
    const std::string file = "/nonexistent/occurrence-bench.csv";
    const int64_t every = state.range(0);
    std::vector<std::string> lines;
    TDateTime t = EncodeDateTime({2026, 12, 14, 10, 0, 0, 0});
    for (int i = 0; i < 216000; ++i) {
        const bool repeat = every > 0 && i % every == 0;
        const bool back = every < 0 && i % 1000 == 999;
        if (back)
            t -= 1.0 / 86400;
        else if (!repeat)
            t += 1.0 / 60 / 86400;
        lines.push_back(THourlyRecorder::FormatDataLine(t, 60.001f, 0, 0, 0));
    }
    uint64_t sum = 0;
    for (auto _ : state) {
        THourlyOccurrences occurrences(pending);
        for (const std::string& line : lines)
            sum += occurrences.Next(file, line);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

} // namespace

BENCHMARK(BM_HourlyOccurrences)->ArgName("repeat_every")->Arg(0)->Arg(10)->Arg(-1);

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

BENCHMARK(BM_ProcessPacketWithPublishing)->ArgName("readings")->Arg(36000);

BENCHMARK(BM_PublishReading)
    ->ArgNames({"broker_unreachable", "recording"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0});

BENCHMARK(BM_TriggerStage)->ArgName("readings")->Arg(36000);
