#include "MqttPublisher.h"

#include "DateTime.h"
#include "HomeAssistantDiscovery.h"
#include "MqttPasswordFile.h"

#include <utility>

namespace {

constexpr const char* Online = "online";
constexpr const char* Offline = "offline";

// {"state": "online", "clock": {...}}; no "clock" before the monitor has read it.
std::string StatusPayload(const char* state, const std::string& clockJson) {
    std::string payload = std::string("{\"state\": \"") + state + "\"";
    if (!clockJson.empty())
        payload += ", \"clock\": " + clockJson;
    return payload + "}";
}

} // namespace

TMqttClientSettings MqttClientSettingsOf(const TMqttSettings& settings) {
    TMqttClientSettings client;
    client.Host = settings.Host;
    client.Port = settings.Port;
    client.ClientId = settings.ClientId;
    client.Username = settings.Username;
    client.PasswordFile = settings.PasswordFile;
    client.UseTLS = settings.UseTLS;
    client.CAFile = settings.CAFile;
    client.KeepAliveSeconds = settings.KeepAliveSeconds;
    client.WillTopic = settings.TopicPrefix + "/status";
    client.WillPayload = StatusPayload(Offline, "");
    return client;
}

TMqttPublisher::TMqttPublisher(TMqttSettings settings, std::size_t queueCapacity)
    : FSettings(std::move(settings)),
      FClient(MqttClientSettingsOf(FSettings), *this, queueCapacity) {}

TMqttPublisher::~TMqttPublisher() {
    // The client's thread calls back into this object: it ends before the members go.
    FClient.Stop();
}

void TMqttPublisher::Start() {
    const std::string problem = TopicPrefixProblem(FSettings.TopicPrefix);
    if (!problem.empty())
        throw EMqttSetupError("MQTT: " + problem + ". Publishing is off.");
    FClient.Start();
}

void TMqttPublisher::Publish(TPublishMessage&& message) {
    if (message.Kind == TPublishKind::Status) {
        PublishStatus(std::move(message.Payload));
        return;
    }
    TMqttMessage out;
    out.Topic = Topic(PublishTopicName(message.Kind));
    out.Payload = std::move(message.Payload);
    switch (message.Kind) {
    case TPublishKind::Reading:
        out.ReadingUtcMs = DateTimeToUnixMs(message.Time);
        break;
    case TPublishKind::Event:
        out.Qos = 1;
        break;
    case TPublishKind::Active:
    case TPublishKind::Status:
        out.Qos = 1;
        out.Retain = true;
        break;
    }
    FClient.Publish(std::move(out));
}

void TMqttPublisher::PublishStatus(std::string clockJson) {
    std::string payload;
    {
        const std::lock_guard<std::mutex> lock(FStatusMutex);
        FClockJson = std::move(clockJson);
        payload = StatusPayload(Online, FClockJson);
    }
    FClient.Publish({Topic("status"), std::move(payload), 1, true});
}

std::string TMqttPublisher::OnlineStatus() const {
    const std::lock_guard<std::mutex> lock(FStatusMutex);
    return StatusPayload(Online, FClockJson);
}

// On every connection: a broker that lost its retained messages gets them again.
void TMqttPublisher::Connected(TMqttConnection& connection, bool firstTime) {
    if (firstTime)
        connection.Note("MQTT: publishing to " + connection.Where() + " under " +
                        FSettings.TopicPrefix + "/");
    if (FSettings.HomeAssistantDiscovery)
        for (TDiscoveryMessage& m : DiscoveryMessages(FSettings))
            connection.PublishNow({std::move(m.Topic), std::move(m.Payload), 1, true});
    connection.PublishNow({Topic("status"), OnlineStatus(), 1, true});
}

// An empty retained configuration removes a sensor. The broker handles them before the
// "offline" that follows.
void TMqttPublisher::Closing(TMqttConnection& connection) {
    if (FWithdrawDiscovery && FSettings.HomeAssistantDiscovery)
        for (TDiscoveryMessage& m : DiscoveryMessages(FSettings))
            connection.PublishNow({std::move(m.Topic), "", 1, true});
    connection.PublishNow({Topic("status"), StatusPayload(Offline, ""), 1, true});
}

std::string TMqttPublisher::Topic(const char* name) const {
    return FSettings.TopicPrefix + "/" + name;
}
