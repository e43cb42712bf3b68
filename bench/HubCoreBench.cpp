// How many broker messages the hub core takes per second: single readings, and batches of
// one second of readings, as sites send them. The store is a sink that keeps nothing, so
// only the core's own work (JSON, checks, tracking) is measured.
#include "HubCore.h"
#include "IsoTime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Keeps no data. AddReadings only counts the rows handed in, and Flush returns that count and
// resets it, so the core sees as many rows written as it queued. Every query returns an empty
// result.
class TSinkStore : public THubStore {
public:
    void SaveSite(const std::string&, const THubSiteStatus&, THubTimeMs) override {}
    void AddReadings(const std::string&, const std::vector<THubReading>& rows) override {
        FPending += rows.size();
    }
    void AddEvent(const std::string&, const THubEvent&) override {}
    void SaveIncident(const THubIncident&) override {}
    std::size_t Flush() override {
        const std::size_t count = FPending;
        FPending = 0;
        return count;
    }
    std::size_t Pending() const override { return FPending; }
    std::vector<THubRange> CompleteRanges(const std::string&) override { return {}; }
    void SaveCompleteRanges(const std::string&, const std::vector<THubRange>&) override {}
    std::optional<THubTimeMs> NewestReading(const std::string&) override { return {}; }
    void SaveGapState(const std::string&, const std::vector<THubRange>&, bool) override {}

private:
    std::size_t FPending = 0;
};

constexpr THubTimeMs T0 = 1797242400000;

// Only the time stamp and the sequence number vary between readings; the measured values are the
// same in every message.
std::string Reading(THubTimeMs timeMs, uint64_t seq) {
    return "{\"time\": \"" + FormatIsoUtcMs(timeMs) +
           "\", \"frequency\": 50.012, \"voltage\": 230.1, \"delta\": 0.003, \"rocof\": "
           "-0.0002, \"seq\": " +
           std::to_string(seq) + "}";
}

// Sites each send one reading per (60 / rate) seconds; one message per reading.
void BM_SingleReadings(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    TSinkStore store;
    THubOptions options;
    // Set to 1000, well above the 10 readings a second per site in BM_SingleReadings and the at
    // most 60 per site in BM_Batches.
    options.MaxReadingsPerSecond = 1000.0;
    THubCore core(store, options);
    core.Start(T0);
    core.OnBrokerConnected(T0);
    std::vector<std::string> topics;
    for (int i = 0; i < sites; ++i)
        topics.push_back("ondrix/site" + std::to_string(i) + "/reading");
    uint64_t seq = 0;
    THubTimeMs now = T0;
    std::size_t messages = 0;
    for (auto _ : state) {
        ++seq;
        // Each round is 100 ms later, so each site receives 10 readings a second of message time.
        now += 100;
        // Building the payload is left out of the timing; only OnMessage and Tick are measured.
        state.PauseTiming();
        const std::string payload = Reading(now, seq);
        state.ResumeTiming();
        // Every site gets the same payload, so each site's sequence number rises by exactly one
        // per round.
        for (const std::string& topic : topics)
            core.OnMessage(topic, payload, now);
        core.Tick(now);
        messages += topics.size();
    }
    // kIsRate divides the message total by the measured time, giving messages per second.
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SingleReadings)->Arg(100);

// One message per site and second holding that second's readings.
void BM_Batches(benchmark::State& state) {
    const int perBatch = static_cast<int>(state.range(0));
    const int sites = 100;
    TSinkStore store;
    THubOptions options;
    options.MaxReadingsPerSecond = 1000.0;
    THubCore core(store, options);
    core.Start(T0);
    core.OnBrokerConnected(T0);
    uint64_t seq = 0;
    THubTimeMs now = T0;
    std::size_t readings = 0, messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string payload = "{\"run\": \"r\", \"readings\": [";
        for (int i = 0; i < perBatch; ++i) {
            // Integer division spreads a batch over just under a second: 6 readings step 166 ms
            // (996 ms in all), and 60 readings step 16 ms (960 ms in all).
            now += 1000 / perBatch;
            payload += (i > 0 ? ", " : "") + Reading(now, ++seq);
        }
        payload += "]}";
        state.ResumeTiming();
        for (int s = 0; s < sites; ++s)
            core.OnMessage("ondrix/site" + std::to_string(s) + "/readings", payload, now);
        core.Tick(now);
        messages += sites;
        readings += static_cast<std::size_t>(sites * perBatch);
    }
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
    state.counters["readings/s"] =
        benchmark::Counter(static_cast<double>(readings), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Batches)->Arg(6)->Arg(60);

} // namespace
