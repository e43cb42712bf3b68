#pragma once
// The hub's link to the broker: MQTT 5 on libmosquitto, driven by the hub's own loop on
// one thread, so what arrives reaches the hub's logic in order and without locks. It
// subscribes (QoS 1) at every connection, reconnects with back-off, leaves a retained will,
// and publishes what the hub asks for while it is connected.
#include "MqttClientSettings.h"
#include "ReconnectBackoff.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;

class THubMqttLoop {
public:
    struct THooks {
        std::function<void(const std::string& topic, std::string_view payload)> Received;
        // Subscribed afresh; what was published while away was not seen.
        std::function<void()> Connected;
        std::function<void()> Lost;
        std::function<void(const std::string& line)> Note;
    };

    // broker's will (topic and payload) is left retained at QoS 1.
    THubMqttLoop(TMqttClientSettings broker, std::vector<std::string> filters, THooks hooks);
    ~THubMqttLoop();
    THubMqttLoop(const THubMqttLoop&) = delete;
    THubMqttLoop& operator=(const THubMqttLoop&) = delete;

    // Sets the client up; throws EMqttSetupError (password file, CA file, will).
    void Start();
    // Connects when due, reads what has arrived and sends what waits; blocks at most waitMs.
    void Turn(int waitMs);
    // False when not connected or the library refuses the message.
    bool Publish(const std::string& topic, std::string_view payload, int qos, bool retain);
    bool IsConnected() const { return FConnected; }
    // Publishes the last words (retained, QoS 1), waits briefly for them to be
    // acknowledged, then says goodbye so the broker does not send the will.
    void Close(const std::string& topic, const std::string& payload);

private:
    static void OnConnect(mosquitto*, void* self, int rc, int flags, const mqtt5__property*);
    static void OnDisconnect(mosquitto*, void* self, int rc, const mqtt5__property*);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                          const mqtt5__property*);
    static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted,
                            const mqtt5__property*);
    static void OnPublish(mosquitto*, void* self, int mid, int rc, const mqtt5__property*);

    void Attempt();
    void Failed(const std::string& why);
    void Lost(const std::string& why);
    void Subscribe();
    void Note(const std::string& line);
    void ReadWhatArrived();

    TMqttClientSettings FBroker;
    std::vector<std::string> FFilters;
    THooks FHooks;
    std::string FWhere;
    mosquitto* FClient = nullptr;
    TReconnectBackoff FBackoff;
    bool FConnected = false;
    bool FConnecting = false;
    bool FEverAttempted = false;
    int64_t FAttemptStartMs = 0;
    int FSubscribeMid = -1;
    int FUnackedLastWords = 0;
};
