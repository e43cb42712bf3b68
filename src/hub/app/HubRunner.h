#pragma once
// The hub's loop: reads the broker, hands every message to the core with the time, runs
// the core's timers (database flush, backfill, incidents, status) and publishes what they
// produce, and ends on request after a last flush, leaving the retained status "offline".
#include "HubCore.h"
#include "HubMqttLoop.h"

#include <cstdio>
#include <functional>

class THubRunner {
public:
    // What the broker keeps on the hub's status topic once the hub is gone.
    static constexpr const char* OfflineStatus = R"({"state":"offline"})";
    // How long the loop waits for the broker before the core's timers run again.
    static constexpr int TurnMs = 50;

    // Builds the broker loop around the core; log: where the lines go (stderr).
    // flushIntervalMs: the core's; the last Tick is run that far ahead so its flush is due.
    THubRunner(THubCore& core, THubTimeMs flushIntervalMs, const TMqttClientSettings& broker,
               std::vector<std::string> filters, std::function<void(const std::string&)> log);

    // Sets the broker client up; throws EMqttSetupError.
    void Start();
    // Runs until stop() says so; returns when the last flush and the goodbye are done.
    void Run(const std::function<bool()>& stop);

private:
    void Publish(const std::vector<THubOutMessage>& messages);
    void TellLog();

    THubCore& FCore;
    THubTimeMs FFlushIntervalMs;
    std::function<void(const std::string&)> FLog;
    THubMqttLoop FMqtt;
};

// Milliseconds since 1970 UTC now.
THubTimeMs HubNowMs();
