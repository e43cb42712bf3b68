/*
 * Turns the monitor's publish messages into MQTT messages on a client and answers backfill
 * requests through that same client. The constructor builds the client with an "offline" will on
 * PREFIX/status, and a backfill responder that writes back through this object. Publish queues
 * status, event, active and single readings at once. With a batch period above 0, readings are
 * instead gathered into one JSON array per slot of that period. The batch is sent when a reading
 * from a later slot arrives, when FlushDueBatch finds the slot over, or at Stop. The client's
 * thread calls Connected and Closing, and reads the clock status under FStatusMutex.
 */
#include "MqttPublisher.h"

#include "Clock.h"
#include "DateTime.h"
#include "HomeAssistantDiscovery.h"
#include "MqttPasswordFile.h"
#include "PublishPayload.h"

#include <chrono>
#include <utility>

namespace {

constexpr const char* Online = "online";
constexpr const char* Offline = "offline";
// Backfill batches handed to the client but not yet sent on: more would only wait in the
// queue, where live readings wait too.
constexpr std::size_t BackfillBacklog = 4;

// The same payload is the will and the clean goodbye in Closing, so the broker keeps one shape of
// "offline" either way.
std::string OfflineStatus(const std::string& run) {
    return std::string("{\"state\": \"") + Offline + "\", \"run\": " + JsonString(run) + "}";
}

// Unix milliseconds for the backfill responder, passed alongside SteadyClockMs, which does not
// jump when the system time is set.
int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SteadyClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The will goes on PREFIX/status, the same topic Topic("status") builds, so it replaces the
// retained "online" status when the connection dies uncleanly.
TMqttClientSettings MqttClientSettingsOf(const TMqttSettings& settings, const std::string& run) {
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
    client.WillPayload = OfflineStatus(run);
    return client;
}

// FClient's initializer reads FSettings and FRun, so both must stay declared before FClient. The
// client only stores *this as its hooks here; nothing calls back before Start.
TMqttPublisher::TMqttPublisher(TMqttSettings settings, std::string run, std::size_t queueCapacity)
    : FSettings(std::move(settings)), FRun(std::move(run)),
      FClient(MqttClientSettingsOf(FSettings, FRun), *this, queueCapacity) {
    TBackfillSettings backfill;
    backfill.Source.Folder = FSettings.DataDirectory;
    backfill.Source.Suffix = FSettings.RecordNameSuffix;
    backfill.Source.UseUTC = FSettings.UseUTC;
    // Taken here, on the thread that owns the clock: a simulated run's clock keeps a fixed
    // offset, the system clock follows the time zone.
    backfill.Source.Zone = TLocalZone(Clock().FixedUtcOffsetMs());
    backfill.Rate = FSettings.BackfillRate;
    // The responder gets this object as its output, so its batches, room checks and notes arrive
    // at SendBackfill, BackfillRoom and BackfillNote below.
    FBackfill = std::make_unique<TBackfillResponder>(
        std::move(backfill), static_cast<TBackfillOutput&>(*this), WallClockMs, SteadyClockMs);
}

TMqttPublisher::~TMqttPublisher() {
    // The client's thread and the backfill's call back into this object: they end before
    // the members go.
    FBackfill->Stop();
    // Members die in reverse order, FBackfill before FClient, while the client's receiver calls
    // FBackfill->Request. So the client's thread is joined here rather than in its own destructor.
    FClient.Stop();
}

void TMqttPublisher::Start() {
    // Checked before anything is subscribed or connected; the throw leaves the client unstarted.
    const std::string problem = TopicPrefixProblem(FSettings.TopicPrefix);
    if (!problem.empty())
        throw EMqttSetupError("MQTT: " + problem + ". Publishing is off.");
    const std::string requests = Topic("backfill/request");
    // The receiver and the topic list are set before FClient.Start. Each connection's SubscribeAll
    // reads them on the client's thread without a lock.
    FClient.Subscribe({requests},
                      [this, requests](const std::string& topic, const std::string& payload) {
                          if (topic == requests)
                              FBackfill->Request(payload);
                      });
    // The backfill runs before the client's thread exists, and that thread is the one that hands
    // it requests.
    FBackfill->Start();
    FClient.Start();
}

// Backfill ends first, so no backfill batch is queued behind the last readings. SendBatch queues
// the batch begun before the client's Stop flushes its queue and says goodbye.
void TMqttPublisher::Stop() {
    FBackfill->Stop();
    SendBatch();
    FClient.Stop();
}

// The client's notes come first, then the backfill's. Both lists are emptied, so each note is
// returned once.
std::vector<std::string> TMqttPublisher::TakeNotes() {
    std::vector<std::string> notes = FClient.TakeNotes();
    const std::lock_guard lock(FNotesMutex);
    notes.insert(notes.end(), FNotes.begin(), FNotes.end());
    FNotes.clear();
    return notes;
}

void TMqttPublisher::Publish(TPublishMessage&& message) {
    // Status does not go on as a plain message: its clock JSON is kept for later connections.
    if (message.Kind == TPublishKind::Status) {
        PublishStatus(std::move(message.Payload));
        return;
    }
    // Example: with 10 batch seconds, a reading at 1700000003000 ms goes into the batch, not onto
    // PREFIX/reading.
    if (message.Kind == TPublishKind::Reading && FSettings.ReadingsBatchSeconds > 0) {
        AddToBatch(std::move(message.Payload), DateTimeToUnixMs(message.Time));
        return;
    }
    TMqttMessage out;
    out.Topic = Topic(PublishTopicName(message.Kind));
    out.Payload = std::move(message.Payload);
    switch (message.Kind) {
    case TPublishKind::Reading:
        // The reading's time lets the client report which readings may have been lost if this
        // message never gets through.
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

// A batch holds the readings of one slot of the batch seconds, by the readings' own times.
void TMqttPublisher::AddToBatch(std::string reading, int64_t utcMs) {
    const int64_t slotMs = int64_t{FSettings.ReadingsBatchSeconds} * 1000;
    const int64_t slot = utcMs >= 0 ? utcMs / slotMs : -1;
    if (!FBatch.empty() && slot != FBatchSlot)
        SendBatch();
    if (FBatch.empty()) {
        FBatchSlot = slot;
        // The first reading's time later stands for the whole batch in loss reports.
        FBatchFirstMs = utcMs;
    } else {
        // Readings are joined as the items of a JSON array, so each must be one JSON value.
        FBatch += ", ";
    }
    FBatch += reading;
}

void TMqttPublisher::FlushDueBatch(int64_t nowUtcMs) {
    const int64_t slotMs = int64_t{FSettings.ReadingsBatchSeconds} * 1000;
    // Slot 170000000 of 10 s ends at 1700000010000 ms: a call at or after that sends the batch
    // even if no later reading came.
    if (!FBatch.empty() && nowUtcMs >= (FBatchSlot + 1) * slotMs)
        SendBatch();
}

void TMqttPublisher::SendBatch() {
    if (FBatch.empty())
        return;
    TMqttMessage out;
    out.Topic = Topic("readings");
    out.Payload = "{\"run\": " + JsonString(FRun) + ", \"readings\": [" + FBatch + "]}";
    // A loss on the way is told from the batch's first reading on.
    out.ReadingUtcMs = FBatchFirstMs;
    // Cleared before the publish, so the next reading always starts a fresh slot.
    FBatch.clear();
    FClient.Publish(std::move(out));
}

void TMqttPublisher::SendBackfill(std::string payload) {
    // QoS 1, not retained, through the queue like live messages.
    FClient.Publish({Topic("backfill/readings"), std::move(payload), 1, false});
}

bool TMqttPublisher::BackfillRoom() const {
    // Counts waiting events against BackfillBacklog (4). The backfill holds back while four or
    // more wait.
    return FClient.EventsWaiting() < BackfillBacklog;
}

// Called from the backfill's side, hence the lock; TakeNotes drains this list.
void TMqttPublisher::BackfillNote(const std::string& text) {
    const std::lock_guard lock(FNotesMutex);
    FNotes.push_back("MQTT: " + text);
}

// The clock JSON is kept so a later reconnection's OnlineStatus carries it. The status is also
// queued at once, QoS 1 and retained.
void TMqttPublisher::PublishStatus(std::string clockJson) {
    {
        const std::lock_guard<std::mutex> lock(FStatusMutex);
        FClockJson = std::move(clockJson);
    }
    FClient.Publish({Topic("status"), OnlineStatus(), 1, true});
}

// {"state": "online", "run": ..., "location": ..., "device": ..., "company": ...,
// "clock": {...}}; no "clock" before the monitor has read it.
std::string TMqttPublisher::OnlineStatus() const {
    std::string payload = std::string("{\"state\": \"") + Online +
                          "\", \"run\": " + JsonString(FRun) +
                          ", \"location\": " + JsonString(FSettings.Location) +
                          ", \"device\": " + JsonString(FSettings.DeviceName) +
                          ", \"company\": " + JsonString(FSettings.Company);
    // Only FClockJson needs the lock; FSettings and FRun are const.
    const std::lock_guard<std::mutex> lock(FStatusMutex);
    if (!FClockJson.empty())
        payload += ", \"clock\": " + FClockJson;
    return payload + "}";
}

// On every connection: a broker that lost its retained messages gets them again.
void TMqttPublisher::Connected(TMqttConnection& connection, bool firstTime) {
    // The "publishing to" note is written only on the session's first successful connection, not
    // after reconnects.
    if (firstTime)
        connection.Note("MQTT: publishing to " + connection.Where() + " under " +
                        FSettings.TopicPrefix + "/");
    // PublishNow goes around the queue, so the configurations and the status go out before
    // anything queued.
    if (FSettings.HomeAssistantDiscovery)
        for (TDiscoveryMessage& m : DiscoveryMessages(FSettings))
            connection.PublishNow({std::move(m.Topic), std::move(m.Payload), 1, true});
    connection.PublishNow({Topic("status"), OnlineStatus(), 1, true});
}

// An empty retained configuration removes a sensor. The broker handles them before the
// "offline" that follows.
void TMqttPublisher::Closing(TMqttConnection& connection) {
    // The empty configurations are sent only when WithdrawDiscoveryAtStop was called and discovery
    // is on in these settings.
    if (FWithdrawDiscovery && FSettings.HomeAssistantDiscovery)
        for (TDiscoveryMessage& m : DiscoveryMessages(FSettings))
            connection.PublishNow({std::move(m.Topic), "", 1, true});
    connection.PublishNow({Topic("status"), OfflineStatus(FRun), 1, true});
}

std::string TMqttPublisher::Topic(const char* name) const {
    // Example: prefix "plant" and name "status" give "plant/status".
    return FSettings.TopicPrefix + "/" + name;
}
