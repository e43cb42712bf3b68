#pragma once
// The hub's link to the broker: MQTT 5 on libmosquitto. The network runs on a thread of its
// own, so the broker's pings are answered and messages are read while the hub waits for
// its database; what arrives is handed to the hub's loop, in order, by Turn on the
// caller's thread. It subscribes (QoS 1) at every connection, reconnects with back-off,
// leaves a retained will, and publishes what the hub asks for while it is connected.
#include "MqttClientSettings.h"
#include "ReconnectBackoff.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;

class THubMqttLoop {
public:
    // Called on the thread that calls Turn.
    struct THooks {
        std::function<void(const std::string& topic, std::string_view payload)> Received;
        // Subscribed afresh; what was published while away was not seen.
        std::function<void()> Connected;
        std::function<void()> Lost;
        std::function<void(const std::string& line)> Note;
    };
    // Messages that may wait for Turn at most. Beyond, they are dropped, and the hub is
    // told as if the link had been lost, so it asks the sites for what it missed.
    static constexpr std::size_t MaxWaiting = 1000000;

    // broker's will (topic and payload) is left retained at QoS 1.
    THubMqttLoop(TMqttClientSettings broker, std::vector<std::string> filters, THooks hooks);
    // Without Close the link is dropped without a goodbye, and the broker sends the will.
    ~THubMqttLoop();
    THubMqttLoop(const THubMqttLoop&) = delete;
    THubMqttLoop& operator=(const THubMqttLoop&) = delete;

    // Sets the client up and starts its thread; throws EMqttSetupError (password file, CA
    // file, will).
    void Start();
    // Hands what arrived (at most a few thousand messages) to the hooks; waits at most
    // waitMs when nothing has.
    void Turn(int waitMs);
    // False when not connected; otherwise the message is sent by the network thread.
    bool Publish(const std::string& topic, std::string_view payload, int qos, bool retain);
    bool IsConnected() const { return FConnected; }
    // Publishes the last words (retained, QoS 1), waits briefly for them to be
    // acknowledged, then says goodbye so the broker does not send the will; ends the thread.
    void Close(const std::string& topic, const std::string& payload);

private:
    struct TEvent {
        enum { Message, Connected, Lost, Note } Kind = Message;
        std::string Topic; // the message's, or the note's text
        std::string Payload;
    };
    struct TOutgoing {
        std::string Topic, Payload;
        int Qos = 0;
        bool Retain = false;
    };

    static void OnConnect(mosquitto*, void* self, int rc, int flags, const mqtt5__property*);
    static void OnDisconnect(mosquitto*, void* self, int rc, const mqtt5__property*);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                          const mqtt5__property*);
    static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted,
                            const mqtt5__property*);
    static void OnPublish(mosquitto*, void* self, int mid, int rc, const mqtt5__property*);

    // The network thread.
    void Run();
    void NetworkTurn();
    void SendOutgoing();
    void SayGoodbye();
    void Attempt();
    void Failed(const std::string& why);
    void Lost(const std::string& why);
    void Subscribe();
    void Post(TEvent event);
    void Note(const std::string& line) { Post({TEvent::Note, line, {}}); }
    void StopThread();

    TMqttClientSettings FBroker;
    std::vector<std::string> FFilters;
    THooks FHooks;
    std::string FWhere;
    mosquitto* FClient = nullptr;
    std::thread FThread;

    // Owned by the network thread.
    TReconnectBackoff FBackoff;
    bool FConnecting = false;
    bool FEverAttempted = false;
    int64_t FAttemptStartMs = 0;
    int FSubscribeMid = -1;
    int FUnackedLastWords = 0;
    bool FOverflowing = false;

    std::atomic<bool> FConnected{false};
    std::atomic<bool> FStop{false};

    std::mutex FMutex; // guards what follows
    std::condition_variable FArrived;
    std::deque<TEvent> FInbox;
    std::deque<TOutgoing> FOutbox;
    std::optional<TOutgoing> FLastWords; // set by Close
};
