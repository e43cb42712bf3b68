// ondrix-hub-load: simulated monitors publishing readings to a broker at a set rate, for
// measuring the hub (scripts/hub-load.sh). See LoadUsage().
#include "LoadOptions.h"
#include "LoadReading.h"

#include <mosquitto.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One simulated monitor: its topic prefix, the shared connection it publishes on, and the
// bookkeeping of what it has generated.
struct TSite {
    std::string Prefix;
    mosquitto* Client = nullptr;
    int64_t PhaseMs = 0; // sites do not all send in the same millisecond
    // Readings generated so far, which is also the index k of the next one; it also counts
    // readings that Publish gave up on.
    uint64_t Sent = 0;
    int64_t FirstMs = 0, LastMs = 0;
    std::string Batch; // readings of the current second, with --batch
    // The UTC second (stamp / 1000) whose readings Batch holds; -1 makes the first reading open a
    // new batch.
    int64_t BatchSecond = -1;
};

mosquitto* Connect(const TLoadOptions& o) {
    // No client id and a clean session: the broker assigns the id and nothing is kept between
    // connections.
    mosquitto* client = mosquitto_new(nullptr, true, nullptr);
    if (!client)
        return nullptr;
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // 30 is the keepalive in seconds; mosquitto_loop_start runs the network I/O on a background
    // thread that carries every later publish.
    if (mosquitto_connect(client, o.Host.c_str(), o.Port, 30) != MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(client) != MOSQ_ERR_SUCCESS) {
        mosquitto_destroy(client);
        return nullptr;
    }
    return client;
}

void Publish(mosquitto* client, const std::string& topic, const std::string& payload, int qos,
             bool retain) {
    // A full send buffer is waited out: the generator offers its rate, or says it could not.
    for (int tries = 0; tries < 1000; ++tries) {
        const int rc =
            mosquitto_publish(client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                              payload.data(), qos, retain);
        if (rc == MOSQ_ERR_SUCCESS)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::fprintf(stderr, "ondrix-hub-load: a message on %s could not be sent\n", topic.c_str());
}

// Wraps the site's collected readings into one message on PREFIX/siteNNNNN/readings, tagged with
// the run id, and empties the collection. An empty batch sends nothing.
void SendBatch(TSite& site, const std::string& run) {
    if (site.Batch.empty())
        return;
    Publish(site.Client, site.Prefix + "/readings",
            "{\"run\": \"" + run + "\", \"readings\": [" + site.Batch + "]}", 0, false);
    site.Batch.clear();
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const TLoadOptions o = ParseLoadOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    // Bad arguments exit with 2 and the usage text; a failed connection below exits with 1.
    if (!error.empty()) {
        std::fprintf(stderr, "ondrix-hub-load: %s\n\n%s", error.c_str(), LoadUsage());
        return 2;
    }
    if (o.Help) {
        std::fputs(LoadUsage(), stdout);
        return 0;
    }
    mosquitto_lib_init();
    std::vector<mosquitto*> clients;
    for (int i = 0; i < o.Clients; ++i) {
        mosquitto* client = Connect(o);
        if (!client) {
            std::fprintf(stderr, "ondrix-hub-load: cannot connect to %s:%d\n", o.Host.c_str(),
                         o.Port);
            return 1;
        }
        clients.push_back(client);
    }
    // Whole milliseconds between a site's readings: 60 per second gives 16. Above 1000 per second
    // it is 0, which the max below turns into 1.
    const int64_t periodMs = 1000 / o.Rate;
    const std::string run = "load-" + std::to_string(::getpid()) + "-" + std::to_string(NowMs());
    std::vector<TSite> sites(static_cast<std::size_t>(o.Sites));
    for (int i = 0; i < o.Sites; ++i) {
        TSite& site = sites[static_cast<std::size_t>(i)];
        char name[16];
        std::snprintf(name, sizeof name, "site%05d", i + 1);
        site.Prefix = o.Prefix + "/" + name;
        // Sites are dealt round-robin over the connections: with 2 clients, site 1 uses the first,
        // site 2 the second, site 3 the first again.
        site.Client = clients[static_cast<std::size_t>(i % o.Clients)];
        // Spreads the sites over one period: with a 16 ms period, site index 3 gets 21 % 16 = 5
        // ms.
        site.PhaseMs = (i * 7) % std::max<int64_t>(periodMs, 1);
        Publish(site.Client, site.Prefix + "/status",
                "{\"state\": \"online\", \"run\": \"" + run + "\", \"location\": \"Load " + name +
                    "\", \"device\": \"" + name + "\", \"company\": \"Ondrix load\"}",
                1, true);
    }
    // The hub learns of the sites before their first readings.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The run starts on the next whole second: at 12345 ms it starts at 13000, so batch seconds
    // begin exactly at startMs.
    const int64_t startMs = NowMs() / 1000 * 1000 + 1000;
    const int64_t endMs = startMs + int64_t{o.Seconds} * 1000;
    uint64_t total = 0;
    for (;;) {
        // Clamping to endMs lets the last pass generate every reading stamped before the end, even
        // after a late wake-up.
        const int64_t now = std::min(NowMs(), endMs);
        for (TSite& site : sites) {
            // Reading k (from 0) of a site is stamped startMs + phase + k * 1000 / rate.
            const int64_t elapsed = now - startMs - site.PhaseMs;
            // At 60 per second and elapsed 100 ms, 6000 / 1000 + 1 = 7 readings are due (stamps 0,
            // 16, 33, 50, 66, 83, 100 ms after the phase). A late wake-up is caught up in one
            // burst.
            const uint64_t due =
                elapsed < 0 ? 0 : static_cast<uint64_t>(elapsed * o.Rate / 1000 + 1);
            for (; site.Sent < due; ++site.Sent) {
                const int64_t stamp =
                    startMs + site.PhaseMs + static_cast<int64_t>(site.Sent) * 1000 / o.Rate;
                // A reading stamped at or past the end is not generated; Sent stays put, so later
                // passes stop there too.
                if (stamp >= endMs)
                    break;
                // This site index counts from 0, while the site's name counts from 1.
                const std::string json = LoadReadingJson(static_cast<int>(&site - sites.data()),
                                                         site.Sent + 1, stamp, o.Voltage);
                if (site.Sent == 0)
                    site.FirstMs = stamp;
                site.LastMs = stamp;
                ++total;
                if (!o.Batch) {
                    Publish(site.Client, site.Prefix + "/reading", json, 0, false);
                    continue;
                }
                // Readings are grouped by the UTC second of their stamp; the first reading of a
                // new second sends the previous second's batch.
                if (stamp / 1000 != site.BatchSecond) {
                    SendBatch(site, run);
                    site.BatchSecond = stamp / 1000;
                }
                site.Batch += (site.Batch.empty() ? "" : ", ") + json;
            }
        }
        if (now >= endMs)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Sends the last second's batches, which no later reading flushed; without --batch they are
    // empty and nothing is sent.
    for (TSite& site : sites)
        SendBatch(site, run);
    // QoS 0 leaves no acknowledgement to wait for: the disconnect goes after the readings.
    for (mosquitto* client : clients) {
        mosquitto_disconnect(client);
        // With force false, loop_stop waits for the network thread to finish after the disconnect
        // instead of cancelling it.
        mosquitto_loop_stop(client, false);
        mosquitto_destroy(client);
    }
    mosquitto_lib_cleanup();
    // One line per site: prefix, readings generated, and first and last stamp in ms. Then the
    // total and the run's length in seconds.
    for (const TSite& site : sites)
        std::printf("sent %s %llu %lld %lld\n", site.Prefix.c_str(),
                    static_cast<unsigned long long>(site.Sent),
                    static_cast<long long>(site.FirstMs), static_cast<long long>(site.LastMs));
    std::printf("total %llu %d\n", static_cast<unsigned long long>(total), o.Seconds);
    return 0;
}
