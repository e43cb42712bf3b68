#pragma once
// Publishing over MQTT as the monitor runs it: reads section "MQTT", and when it is
// enabled starts a publisher and gives the monitor a feed for it. Problems that keep
// publishing off (a password file others can read, a bad topic prefix) are shown as a
// warning and logged; the monitor runs on without publishing. The window and the
// headless runner each plug one into their monitor assembly.
#include "MonitorPorts.h"
#include "MqttPublisher.h"
#include "PublishService.h"

#include <memory>
#include <string>

class TMqttPublishing : public TPublishService {
public:
    // view: where a refusal is shown. echoToStderr: the publisher's log lines also go to
    // stderr (headless: the journal).
    TMqttPublishing(TWindowView& view, bool echoToStderr);
    ~TMqttPublishing() override;
    TMqttPublishing(const TMqttPublishing&) = delete;
    TMqttPublishing& operator=(const TMqttPublishing&) = delete;

    TPublishFeed* Start(const std::string& logFile) override;
    // Also starts again when only the password file's content changed, so a rotated
    // password takes effect at a reload.
    TPublishFeed* Apply(const std::string& logFile) override;
    // Flushes, says "offline", writes the last notes.
    void Stop() override;
    // Writes what the publisher has to say into the log, and sends a readings batch whose
    // seconds are over.
    void WriteNotes() override;

    bool Running() const { return FPublisher != nullptr; }
    const TMqttPublisher* Publisher() const { return FPublisher.get(); }

private:
    TPublishFeed* StartWith(const TMqttSettings& settings);

    TWindowView& FView;
    const bool FEchoToStderr;
    std::string FLogFile;
    TMqttSettings FSettings;
    // One run of the monitor: the id and the count of published readings outlive a
    // restart of publishing after a settings change.
    const std::string FRun;
    uint64_t FSeq = 0;
    std::unique_ptr<TMqttPublisher> FPublisher;
    std::unique_ptr<TPublishFeed> FFeed;
};
