#pragma once
// An MQTT client on a thread of its own, through libmosquitto: connects (TLS when asked),
// reconnects with back-off, and sends what the program queues. Publish never waits for
// the network; the queue is bounded (see TPublishQueue). Stop flushes what waits for up
// to FlushMs, lets the hooks say goodbye and disconnects.
//
// It may also subscribe: the topics are subscribed again at every connection (the session
// is clean), and what arrives goes to the receiver on the client's thread.
//
// The password file is read again at every connection attempt. Readings (QoS 0) written
// to a connection that is then found lost are counted as possibly lost and told with
// their time range (see TUnconfirmedReadings).
#include "MqttClientSettings.h"
#include "MqttSessionHooks.h"
#include "PublishQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;

class TMqttClient {
public:
    static constexpr std::size_t DefaultQueueCapacity = 20000;
    static constexpr int FlushMs = 2000;

    // hooks must outlive the client.
    TMqttClient(TMqttClientSettings settings, TMqttSessionHooks& hooks,
                std::size_t queueCapacity = DefaultQueueCapacity);
    ~TMqttClient();
    TMqttClient(const TMqttClient&) = delete;
    TMqttClient& operator=(const TMqttClient&) = delete;

    // Called on the client's thread for every message that arrives; it must return quickly,
    // for nothing is sent or received meanwhile.
    using TReceiver = std::function<void(const std::string& topic, const std::string& payload)>;
    // Before Start: the topics (filters) to subscribe to at QoS 1 at every connection, and
    // who gets their messages.
    void Subscribe(std::vector<std::string> topics, TReceiver receiver);

    // Sets the client up and starts the thread. Throws EMqttSetupError (from
    // MqttPasswordFile.h) when the settings cannot work: a password file others can read,
    // a missing CA file.
    void Start();
    // Queues the message; never waits for the network.
    void Publish(TMqttMessage&& message);
    // Flushes for up to FlushMs, calls the Closing hook, disconnects, ends the thread.
    // Does nothing when not started.
    void Stop();

    // Whether the password file now holds another password than the one last used (or
    // cannot be read any more): a reload should then start the client again.
    bool PasswordFileChanged() const;

    // Lines for the log (connection failures, recoveries, possible losses, drops) since
    // the last call. The thread never writes a log itself: the owner does, on its thread.
    std::vector<std::string> TakeNotes();

    uint64_t DroppedReadings() const { return FQueue.DroppedReadings(); }
    uint64_t DroppedEvents() const { return FQueue.DroppedEvents(); }
    std::size_t QueueDepth() const { return FQueue.Size(); }
    // Messages other than readings still waiting in the queue.
    std::size_t EventsWaiting() const { return FQueue.EventsWaiting(); }
    const TMqttClientSettings& Settings() const { return FSettings; }

private:
    class TSession;
    void Run();
    void Note(const std::string& text);
    // Reads the password file and keeps what it holds as the password in use.
    std::string ReadPassword();

    const TMqttClientSettings FSettings;
    TMqttSessionHooks& FHooks;
    TPublishQueue FQueue;
    mosquitto* FClient = nullptr;
    std::thread FThread;
    std::atomic<bool> FStopRequested{false};
    std::mutex FWakeMutex;
    std::condition_variable FWake;
    std::mutex FNotesMutex;
    std::vector<std::string> FNotes;
    mutable std::mutex FPasswordMutex;
    std::string FPassword;
    std::vector<std::string> FSubscriptions;
    TReceiver FReceiver;
};
