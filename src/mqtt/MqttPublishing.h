#pragma once
// Publishing as the monitor runs it: reads section "MQTT", and when it is enabled starts
// a publisher and feeds it from the pipeline and the triggers. Problems that keep
// publishing off (a password file others can read, a bad topic prefix) are shown as a
// warning and logged; the monitor runs on without publishing. The window and the
// headless runner own one each.
#include "MqttPublisher.h"
#include "PublishFeed.h"

#include <memory>

class TMonitorCore;
class TTriggerBank;

class TMqttPublishing {
public:
    // echoToStderr: the publisher's log lines also go to stderr (headless, the journal).
    TMqttPublishing(TMonitorCore& core, TTriggerBank& triggers, bool echoToStderr);
    ~TMqttPublishing();
    TMqttPublishing(const TMqttPublishing&) = delete;
    TMqttPublishing& operator=(const TMqttPublishing&) = delete;

    // After the core loaded its settings: start when the section says so.
    void Start();
    // After the settings were reloaded: restart when the section changed.
    void Apply();
    // Clean stop: detaches from the pipeline, flushes, "offline". Notes are written.
    void Stop();
    // Writes what the publisher has to say into the log; call now and then on the thread
    // that writes the log.
    void WriteNotes();

    bool Running() const { return FPublisher != nullptr; }
    const TMqttPublisher* Publisher() const { return FPublisher.get(); }

private:
    void StartWith(const TMqttSettings& settings);

    TMonitorCore& FCore;
    TTriggerBank& FTriggers;
    const bool FEchoToStderr;
    std::unique_ptr<TMqttPublisher> FPublisher;
    std::unique_ptr<TPublishFeed> FFeed;
    TMqttSettings FSettings;
};
