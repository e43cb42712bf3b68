#pragma once
// The monitor's messages on an MQTT client: the pipeline's publish port in front, the
// shared client library behind.
//
// Topics: PREFIX/reading (QoS 0; with "Readings Batch Seconds" above 0 PREFIX/readings
// instead, {"run": ..., "readings": [...]} once per that many seconds), PREFIX/event
// (QoS 1), PREFIX/active (QoS 1, retained), PREFIX/status (QoS 1, retained:
// {"state": "online", "run": ..., "location": ..., "device": ..., "company": ...,
// "clock": {...}} on every connection and whenever the clock's status changes,
// {"state": "offline", "run": ...} at a clean end and as the will); with "Home Assistant
// Discovery" also the sensors' configurations under homeassistant/ (QoS 1, retained) on
// every connection. It answers PREFIX/backfill/request on PREFIX/backfill/readings (QoS 1).
#include "BackfillResponder.h"
#include "MqttClient.h"
#include "MqttSettings.h"
#include "PublishPort.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TMqttPublisher : public TPublishPort, private TMqttSessionHooks, private TBackfillOutput {
public:
    static constexpr std::size_t DefaultQueueCapacity = TMqttClient::DefaultQueueCapacity;

    // run: the id of this run of the monitor, sent with the status and reading batches.
    TMqttPublisher(TMqttSettings settings, std::string run,
                   std::size_t queueCapacity = DefaultQueueCapacity);
    ~TMqttPublisher() override;
    TMqttPublisher(const TMqttPublisher&) = delete;
    TMqttPublisher& operator=(const TMqttPublisher&) = delete;

    // Starts the client. Throws EMqttSetupError (from MqttPasswordFile.h) when the
    // settings cannot work (bad prefix, password file others can read, missing CA file).
    void Start();
    // Queues the message; never waits for the network.
    void Publish(TPublishMessage&& message) override;
    // Sends the readings batch once its seconds are over, also when no later reading
    // comes to close it. Called about once a second, on the thread that publishes.
    void FlushDueBatch(int64_t nowUtcMs);
    // Ends any backfill, sends the batch begun, flushes for a short while, publishes
    // "offline", disconnects. Does nothing when not started.
    void Stop();
    // The next Stop also removes the Home Assistant sensors this publisher announced
    // (empty retained configurations): discovery was switched off or renamed them.
    void WithdrawDiscoveryAtStop() { FWithdrawDiscovery = true; }

    // See TMqttClient.
    bool PasswordFileChanged() const { return FClient.PasswordFileChanged(); }
    std::vector<std::string> TakeNotes();
    uint64_t DroppedReadings() const { return FClient.DroppedReadings(); }
    uint64_t DroppedEvents() const { return FClient.DroppedEvents(); }
    std::size_t QueueDepth() const { return FClient.QueueDepth(); }
    const TMqttSettings& Settings() const { return FSettings; }

private:
    void Connected(TMqttConnection& connection, bool firstTime) override;
    void Closing(TMqttConnection& connection) override;
    void SendBackfill(std::string payload) override;
    bool BackfillRoom() const override;
    void BackfillNote(const std::string& text) override;
    std::string Topic(const char* name) const;
    // The clock's status changed (GUI thread): kept for the next connection, and sent.
    void PublishStatus(std::string clockJson);
    // The "online" status with the clock as last known (client thread).
    std::string OnlineStatus() const;
    void AddToBatch(std::string reading, int64_t utcMs);
    void SendBatch();

    const TMqttSettings FSettings;
    const std::string FRun;
    TMqttClient FClient;
    std::unique_ptr<TBackfillResponder> FBackfill;
    std::atomic<bool> FWithdrawDiscovery{false};
    mutable std::mutex FStatusMutex;
    std::string FClockJson; // guarded by FStatusMutex
    std::mutex FNotesMutex;
    std::vector<std::string> FNotes; // guarded by FNotesMutex
    // The readings batch begun (publishing thread only).
    std::string FBatch;
    int64_t FBatchSlot = 0;
    int64_t FBatchFirstMs = 0;
};

// How the client reaches the broker for these settings; its will is {"state": "offline",
// "run": run} on the status topic.
TMqttClientSettings MqttClientSettingsOf(const TMqttSettings& settings, const std::string& run);
