#pragma once
// Publishes the monitor's messages to an MQTT broker through libmosquitto, on a thread of
// its own. The pipeline's Publish only queues (bounded, see TPublishQueue); the thread
// connects, reconnects with back-off, sends "online" (retained) on every connection and
// leaves "offline" as its will. Stop flushes what waits for up to FlushMs, then sends
// "offline" and disconnects.
//
// Topics: PREFIX/reading (QoS 0), PREFIX/event (QoS 1), PREFIX/active (QoS 1, retained),
// PREFIX/status (QoS 1, retained); with "Home Assistant Discovery" also the sensors'
// configurations under homeassistant/ (QoS 1, retained) on every connection.
#include "MqttSettings.h"
#include "PublishQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;

class TMqttPublisher : public TPublishPort {
public:
    static constexpr std::size_t DefaultQueueCapacity = 20000;
    static constexpr int FlushMs = 2000;
    static constexpr int KeepAliveSeconds = 30;

    TMqttPublisher(TMqttSettings settings, std::string password,
                   std::size_t queueCapacity = DefaultQueueCapacity);
    ~TMqttPublisher() override;
    TMqttPublisher(const TMqttPublisher&) = delete;
    TMqttPublisher& operator=(const TMqttPublisher&) = delete;

    // Sets the client up and starts the thread. Throws EMqttSetupError (from
    // MqttPasswordFile.h) when the settings cannot work (bad prefix, missing CA file).
    void Start();
    // Queues the message; never waits for the network.
    void Publish(TPublishMessage&& message) override;
    // Flushes for up to FlushMs, publishes "offline", disconnects, ends the thread.
    // Does nothing when not started.
    void Stop();
    // The next Stop also removes the Home Assistant sensors this publisher announced
    // (empty retained configurations): discovery was switched off or renamed them.
    void WithdrawDiscoveryAtStop() { FWithdrawDiscovery = true; }

    // Lines for the log (connection failures, recoveries, drops) since the last call.
    // The thread never writes the log itself: the owner does, on its own thread.
    std::vector<std::string> TakeNotes();

    uint64_t DroppedReadings() const { return FQueue.DroppedReadings(); }
    uint64_t DroppedEvents() const { return FQueue.DroppedEvents(); }
    const TMqttSettings& Settings() const { return FSettings; }

private:
    class TSession;
    void Run();
    void Note(const std::string& text);

    const TMqttSettings FSettings;
    const std::string FPassword;
    TPublishQueue FQueue;
    mosquitto* FClient = nullptr;
    std::thread FThread;
    std::atomic<bool> FStopRequested{false};
    std::atomic<bool> FWithdrawDiscovery{false};
    std::mutex FWakeMutex;
    std::condition_variable FWake;
    std::mutex FNotesMutex;
    std::vector<std::string> FNotes;
};
