#pragma once
// The monitor's messages on an MQTT client: the pipeline's publish port in front, the
// shared client library behind.
//
// Topics: PREFIX/reading (QoS 0), PREFIX/event (QoS 1), PREFIX/active (QoS 1, retained),
// PREFIX/status (QoS 1, retained: {"state": "online", "clock": {...}} on every connection
// and whenever the clock's status changes, {"state": "offline"} at a clean end and as the
// will); with "Home Assistant Discovery" also the sensors' configurations
// under homeassistant/ (QoS 1, retained) on every connection.
#include "MqttClient.h"
#include "MqttSettings.h"
#include "PublishPort.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class TMqttPublisher : public TPublishPort, private TMqttSessionHooks {
public:
    static constexpr std::size_t DefaultQueueCapacity = TMqttClient::DefaultQueueCapacity;

    explicit TMqttPublisher(TMqttSettings settings,
                            std::size_t queueCapacity = DefaultQueueCapacity);
    ~TMqttPublisher() override;
    TMqttPublisher(const TMqttPublisher&) = delete;
    TMqttPublisher& operator=(const TMqttPublisher&) = delete;

    // Starts the client. Throws EMqttSetupError (from MqttPasswordFile.h) when the
    // settings cannot work (bad prefix, password file others can read, missing CA file).
    void Start();
    // Queues the message; never waits for the network.
    void Publish(TPublishMessage&& message) override;
    // Flushes for a short while, publishes "offline", disconnects. Does nothing when not
    // started.
    void Stop() { FClient.Stop(); }
    // The next Stop also removes the Home Assistant sensors this publisher announced
    // (empty retained configurations): discovery was switched off or renamed them.
    void WithdrawDiscoveryAtStop() { FWithdrawDiscovery = true; }

    // See TMqttClient.
    bool PasswordFileChanged() const { return FClient.PasswordFileChanged(); }
    std::vector<std::string> TakeNotes() { return FClient.TakeNotes(); }
    uint64_t DroppedReadings() const { return FClient.DroppedReadings(); }
    uint64_t DroppedEvents() const { return FClient.DroppedEvents(); }
    std::size_t QueueDepth() const { return FClient.QueueDepth(); }
    const TMqttSettings& Settings() const { return FSettings; }

private:
    void Connected(TMqttConnection& connection, bool firstTime) override;
    void Closing(TMqttConnection& connection) override;
    std::string Topic(const char* name) const;
    // The clock's status changed (GUI thread): kept for the next connection, and sent.
    void PublishStatus(std::string clockJson);
    // The "online" status with the clock as last known (client thread).
    std::string OnlineStatus() const;

    const TMqttSettings FSettings;
    TMqttClient FClient;
    std::atomic<bool> FWithdrawDiscovery{false};
    mutable std::mutex FStatusMutex;
    std::string FClockJson; // guarded by FStatusMutex
};

// How the client reaches the broker for these settings; its will is {"state": "offline"}
// on the status topic.
TMqttClientSettings MqttClientSettingsOf(const TMqttSettings& settings);
