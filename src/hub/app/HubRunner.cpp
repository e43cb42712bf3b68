/*
 * Wires the core to the broker loop. The broker settings get the hub status topic as their will,
 * with the offline payload, and each hook passes a message, a connection or a loss to the core
 * stamped with HubNowMs. Run alternates a Turn of at most TurnMs with the core's Tick, publishing
 * what Tick returns and passing its log lines on. When stopped, it makes one last Tick and then
 * Close.
 */
#include "HubRunner.h"

#include "HubTopics.h"

#include <chrono>

THubTimeMs HubNowMs() {
    using namespace std::chrono;
    // system_clock is wall time, on the same scale as the readings' stamps, and it steps if the
    // host's clock is set.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// Takes a copy of the settings, so the caller's broker settings keep no will.
TMqttClientSettings WithWill(TMqttClientSettings broker, const std::string& payload) {
    broker.WillTopic = std::string(HubStatusTopic);
    broker.WillPayload = payload;
    return broker;
}

} // namespace

THubRunner::THubRunner(THubCore& core, THubTimeMs flushIntervalMs,
                       const TMqttClientSettings& broker, std::vector<std::string> filters,
                       std::function<void(const std::string&)> log)
    : FCore(core), FFlushIntervalMs(flushIntervalMs), FLog(std::move(log)),
      FMqtt(WithWill(broker, OfflineStatus), std::move(filters),
            THubMqttLoop::THooks{[this](const std::string& topic, std::string_view payload) {
                                     FCore.OnMessage(topic, payload, HubNowMs());
                                 },
                                 [this] {
                                     // On every connection, including reconnections, a fresh
                                     // status is published retained, in place of the offline will
                                     // the broker may have left there.
                                     const THubTimeMs now = HubNowMs();
                                     FCore.OnBrokerConnected(now);
                                     FMqtt.Publish(std::string(HubStatusTopic),
                                                   FCore.StatusJson(now), 1, true);
                                 },
                                 [this] { FCore.OnBrokerLost(HubNowMs()); },
                                 [this](const std::string& line) { FLog(line); }}) {}

void THubRunner::Start() {
    FMqtt.Start();
    FCore.Start(HubNowMs());
}

void THubRunner::Publish(const std::vector<THubOutMessage>& messages) {
    for (const THubOutMessage& m : messages)
        FMqtt.Publish(m.Topic, m.Payload, m.Qos, m.Retain);
}

void THubRunner::TellLog() {
    for (const std::string& line : FCore.TakeLog())
        FLog(line);
}

void THubRunner::Run(const std::function<bool()>& stop) {
    // Once stop() is true, the final Tick runs FFlushIntervalMs ahead. With a 1000 ms interval and
    // the last flush at 500 ms, "now" 700 becomes 1700, which is 1200 ms past that flush, so Flush
    // is due.
    while (!stop()) {
        FMqtt.Turn(TurnMs);
        Publish(FCore.Tick(HubNowMs()));
        TellLog();
    }
    // The last flush: what arrived is written before the hub goes.
    Publish(FCore.Tick(HubNowMs() + FFlushIntervalMs));
    TellLog();
    // Publishes the retained offline status and disconnects cleanly, so the broker does not send
    // the will as well.
    FMqtt.Close(std::string(HubStatusTopic), OfflineStatus);
}
