// Whatever a broker hands the hub: any topic kind with any payload goes through the whole
// core (reading, checks, tracking, backfill replies, incidents, status). A payload the
// JSON reader takes must also read back the same after being written out again.
#include "HubCore.h"
#include "HubMessages.h"
#include "JsonReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A store that keeps nothing but a count of the readings added since the last Flush. For any site
// it reports one complete range, 0 to 1000, and a newest reading at 999, so the core always finds
// the same small, fixed history.
class TNullStore : public THubStore {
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
    std::vector<THubRange> CompleteRanges(const std::string&) override { return {{0, 1000}}; }
    void SaveCompleteRanges(const std::string&, const std::vector<THubRange>&) override {}
    std::optional<THubTimeMs> NewestReading(const std::string&) override { return 999; }
    void SaveGapState(const std::string&, const std::vector<THubRange>&, bool) override {}

private:
    std::size_t FPending = 0;
};

// The first input byte picks one of these eight topics. They cover each kind the core reads, an
// unknown kind under the same prefix, and a topic under another prefix.
const char* const Topics[] = {"ondrix/s/reading",
                              "ondrix/s/readings",
                              "ondrix/s/status",
                              "ondrix/s/event",
                              "ondrix/s/backfill/readings",
                              "ondrix/s/backfill/request",
                              "ondrix/s/other",
                              "other/s/reading"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no byte to pick a topic with, so it is skipped.
    if (size == 0)
        return 0;
    const std::string_view payload(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The round-trip check: text written from a parsed payload must parse again and write out as
    // the same text.
    if (const auto json = ReadJson(payload)) {
        const auto again = ReadJson(JsonToText(*json));
        if (!again || JsonToText(*again) != JsonToText(*json))
            std::abort();
    }
    TNullStore store;
    THubCore core(store);
    const THubTimeMs now = 1797242400000;
    core.Start(now);
    core.OnBrokerConnected(now);
    // The site reports itself online with a run before the fuzzed message arrives, so that message
    // meets a site the core has already heard from.
    core.OnMessage("ondrix/s/status", R"({"state": "online", "run": "r"})", now);
    // The index is the first byte modulo the array's length (8), so every byte value lands on a
    // topic.
    core.OnMessage(Topics[data[0] % (sizeof Topics / sizeof *Topics)], payload, now);
    // Timed work runs one minute after start, the broker is then lost, and timed work runs again
    // after two minutes, so the fuzzed state passes through the timers and the disconnected paths.
    core.Tick(now + 60000);
    core.OnBrokerLost(now + 61000);
    core.Tick(now + 120000);
    (void)core.StatusJson(now + 120000);
    return 0;
}
