/*
 * Runs the publisher thread. Start configures a libmosquitto client (will, credentials, TLS,
 * callbacks) and launches Run, which calls TSession::Turn until a stop is requested and then
 * either the queue is flushed or FlushMs has passed. Each turn connects when the back-off allows,
 * moves queued messages into the library while fewer than MaxInFlight QoS 1 messages await
 * acknowledgement, and runs one mosquitto_loop. The library's callbacks fire inside that loop and
 * update the session's connection flags and in-flight set. Log lines are gathered under
 * FNotesMutex for TakeNotes, because the thread never writes the log itself.
 */
#include "MqttPublisher.h"

#include "HomeAssistantDiscovery.h"
#include "MqttPasswordFile.h"
#include "ReconnectBackoff.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <utility>

namespace {

// Longest wait of each mosquitto_loop call and each idle sleep, which bounds how late a due
// reconnect or a stop is noticed.
constexpr int LoopTimeoutMs = 50;
// Unacknowledged QoS 1 messages handed to the library at most; the rest wait in our
// bounded queue, where the drop rules apply.
constexpr std::size_t MaxInFlight = 100;
// Messages handed over per turn of the loop, so acknowledgements are read in between.
constexpr int BatchSize = 500;
// A connection attempt that gets no answer at all is given up after this long.
constexpr int64_t ConnectTimeoutMs = 10000;
// How long "offline" may take to be acknowledged on a clean stop.
constexpr int64_t OfflineAckMs = 1000;

int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string ErrorText(int rc) {
    if (rc == MOSQ_ERR_ERRNO)
        return std::strerror(errno);
    return mosquitto_strerror(rc);
}

// The function-local static makes mosquitto_lib_init run once per process, guarded by C++ static
// initialisation, however many publishers start.
void InitLibraryOnce() {
    static const int initialised = mosquitto_lib_init();
    (void)initialised;
}

} // namespace

// The connection as the publisher thread sees it; the library's callbacks run on that
// thread, inside mosquitto_loop, so nothing here needs a lock.
class TMqttPublisher::TSession {
public:
    // FWhere is built once as "host:port" for the log lines this session writes.
    explicit TSession(TMqttPublisher& owner)
        : FOwner(owner), FWhere(owner.FSettings.Host + ":" + std::to_string(owner.FSettings.Port)) {
    }

    // One step of the publisher loop: start an attempt when idle and the back-off is due, push
    // queued messages while connected, then either let the library do network work for up to
    // LoopTimeoutMs or, with no link, sleep until the next attempt or a stop. Drop notes are
    // checked on every turn.
    void Turn(int64_t now) {
        if (!FConnected && !FConnecting && FBackoff.Due(now))
            Attempt(now);
        if (FConnected)
            SendQueued();
        if (FConnected || FConnecting) {
            // OnConnect, OnDisconnect and OnPublish run inside this call, so FConnected and
            // FConnecting may have changed by the time it returns.
            const int rc = mosquitto_loop(Client(), LoopTimeoutMs, 1);
            // The flags are tested again so a loss that OnDisconnect already reported is not
            // reported twice; an attempt with no CONNACK is given up later, e.g. one started at
            // 1000 ms is lost on the first turn after 11000 ms.
            if (rc != MOSQ_ERR_SUCCESS && (FConnected || FConnecting))
                Lost(ErrorText(rc));
            else if (FConnecting && SteadyMs() - FAttemptStartMs > ConnectTimeoutMs)
                Lost("no answer from the broker");
        } else {
            // Sleeps no longer than LoopTimeoutMs nor past the next attempt: an attempt due in 20
            // ms gives 20; an overdue one gives a negative value that the max below raises to 1
            // ms.
            const int64_t wait = std::min<int64_t>(LoopTimeoutMs, FBackoff.NextAttemptMs() - now);
            std::unique_lock lock(FOwner.FWakeMutex);
            // The predicate lets Stop's notify end the sleep at once instead of after the timeout.
            FOwner.FWake.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(wait, 1)),
                                  [this] { return FOwner.FStopRequested.load(); });
        }
        NoteDrops();
    }

    // QoS 0 messages never enter FInFlight, so this only waits for queued messages and
    // unacknowledged QoS 1 ones; Run uses it to end the stop phase early.
    bool Flushed() const { return FOwner.FQueue.Size() == 0 && FInFlight.empty(); }

    // A clean goodbye: "offline" replaces the retained "online", then DISCONNECT, which
    // tells the broker not to send the will.
    void Close() {
        // Without a live connection there is nothing to say goodbye on; only the flags are
        // cleared.
        if (FConnected) {
            if (FOwner.FWithdrawDiscovery && FOwner.FSettings.HomeAssistantDiscovery)
                WithdrawDiscovery();
            int mid = 0;
            // "offline" is tracked in FInFlight like any QoS 1 message, so its removal by
            // OnPublish marks the acknowledgement; the wait lasts at most OfflineAckMs and ends
            // early when the link drops or a loop call fails.
            if (PublishStatus("offline", &mid) == MOSQ_ERR_SUCCESS) {
                FInFlight.insert(mid);
                const int64_t end = SteadyMs() + OfflineAckMs;
                while (FConnected && FInFlight.count(mid) != 0 && SteadyMs() < end)
                    if (mosquitto_loop(Client(), LoopTimeoutMs, 1) != MOSQ_ERR_SUCCESS)
                        break;
            }
            mosquitto_disconnect(Client());
            // A zero-timeout loop call lets the library handle the DISCONNECT just queued without
            // waiting.
            mosquitto_loop(Client(), 0, 1);
        }
        FConnected = FConnecting = false;
        NoteDrops();
    }

    // self is the TSession that Run registered with mosquitto_user_data_set.
    static void OnConnect(mosquitto*, void* self, int rc) {
        static_cast<TSession*>(self)->Connected(rc);
    }
    // rc 0 is the disconnect that Close asked for; any other value while connected or connecting
    // counts as a loss and starts the back-off.
    static void OnDisconnect(mosquitto*, void* self, int rc) {
        auto* session = static_cast<TSession*>(self);
        if (rc != 0 && (session->FConnected || session->FConnecting))
            session->Lost("connection lost");
    }
    // Erasing the mid frees a MaxInFlight slot and lets Flushed and Close see the acknowledgement;
    // a QoS 0 mid was never inserted, so erasing it changes nothing.
    static void OnPublish(mosquitto*, void* self, int mid) {
        static_cast<TSession*>(self)->FInFlight.erase(mid);
    }

private:
    mosquitto* Client() const { return FOwner.FClient; }

    // The first attempt passes host, port and keep-alive; later ones reuse them through
    // mosquitto_reconnect_async. Success only means the attempt began and OnConnect is awaited; an
    // immediate error goes straight to the back-off.
    void Attempt(int64_t now) {
        const int rc = FEverAttempted
                           ? mosquitto_reconnect_async(Client())
                           : mosquitto_connect_async(Client(), FOwner.FSettings.Host.c_str(),
                                                     FOwner.FSettings.Port, KeepAliveSeconds);
        FEverAttempted = true;
        FAttemptStartMs = now;
        if (rc == MOSQ_ERR_SUCCESS)
            FConnecting = true;
        else
            Failed(ErrorText(rc));
    }

    // rc is the CONNACK code; a non-zero one, such as refused credentials, is a failed attempt
    // reported through the back-off.
    void Connected(int rc) {
        FConnecting = false;
        if (rc != 0) {
            Failed(mosquitto_connack_string(rc));
            return;
        }
        FConnected = true;
        // When FBackoff.Connected() returns true the connection is logged as a recovery; otherwise
        // only the session's first connection is announced, with the topic prefix.
        if (FBackoff.Connected())
            FOwner.Note("MQTT: connected to " + FWhere + " again");
        else if (!FAnnounced)
            FOwner.Note("MQTT: publishing to " + FWhere + " under " + FOwner.FSettings.TopicPrefix +
                        "/");
        FAnnounced = true;
        // Discovery and "online" go straight to the library, ahead of anything queued, and are
        // retained so that subscribers arriving later see them.
        if (FOwner.FSettings.HomeAssistantDiscovery)
            PublishDiscovery();
        PublishStatus("online", nullptr);
    }

    // On every connection: a broker that lost its retained messages gets them again.
    void PublishDiscovery() {
        for (const TDiscoveryMessage& m : DiscoveryMessages(FOwner.FSettings))
            PublishRetained(m.Topic, m.Payload);
    }
    // An empty retained configuration removes the sensor. The broker handles them before
    // the "offline" that follows, whose acknowledgement Close waits for.
    void WithdrawDiscovery() {
        for (const TDiscoveryMessage& m : DiscoveryMessages(FOwner.FSettings))
            PublishRetained(m.Topic, "");
    }
    // QoS 1 and retained; the mid joins FInFlight, so MaxInFlight, Flushed and the wait in Close
    // count these messages too. A failing call is neither retried nor logged.
    void PublishRetained(const std::string& topic, const std::string& payload) {
        int mid = 0;
        if (mosquitto_publish(Client(), &mid, topic.c_str(), static_cast<int>(payload.size()),
                              payload.data(), 1, true) == MOSQ_ERR_SUCCESS)
            FInFlight.insert(mid);
    }

    // Both flags are cleared before Failed, so the next Turn neither sends nor loops but waits for
    // the back-off.
    void Lost(const std::string& kind) {
        FConnected = FConnecting = false;
        Failed(kind);
    }

    // FBackoff.Failed decides whether this failure gets a log line; the delay is rounded up to
    // whole seconds, e.g. 1500 ms left gives (1500 + 999) / 1000 = 2 s.
    void Failed(const std::string& kind) {
        const int64_t now = SteadyMs();
        if (FBackoff.Failed(kind, now))
            FOwner.Note("MQTT: cannot reach " + FWhere + ": " + kind + ". Trying again in " +
                        std::to_string((FBackoff.NextAttemptMs() - now + 999) / 1000) +
                        " s, then less often (up to every " +
                        std::to_string(TReconnectBackoff::MaxDelayMs / 1000) + " s).");
    }

    // Same topic, text form and QoS as the will set in Start, so a clean stop and a dead link
    // leave the same retained status. mid may be null, as for "online", which is then not tracked.
    int PublishStatus(const char* status, int* mid) {
        const std::string topic = FOwner.FSettings.TopicPrefix + "/status";
        return mosquitto_publish(Client(), mid, topic.c_str(),
                                 static_cast<int>(std::strlen(status)), status, 1, true);
    }

    // Stops after BatchSize messages or once MaxInFlight QoS 1 messages await acknowledgement, so
    // the loop call that follows can read acknowledgements; with 100 in flight nothing is taken
    // until OnPublish frees a slot.
    void SendQueued() {
        for (int sent = 0; sent < BatchSize && FInFlight.size() < MaxInFlight; ++sent) {
            std::optional<TPublishQueue::TQueued> queued = FOwner.FQueue.Take();
            if (!queued)
                return;
            const TPublishMessage& m = queued->Message;
            const std::string topic = FOwner.FSettings.TopicPrefix + "/" + PublishTopicName(m.Kind);
            // Readings go at QoS 0 and everything else at QoS 1; only the Active kind is retained.
            const int qos = m.Kind == TPublishKind::Reading ? 0 : 1;
            int mid = 0;
            const int rc =
                mosquitto_publish(Client(), &mid, topic.c_str(), static_cast<int>(m.Payload.size()),
                                  m.Payload.data(), qos, m.Kind == TPublishKind::Active);
            if (rc == MOSQ_ERR_SUCCESS) {
                if (qos > 0)
                    FInFlight.insert(mid);
            } else if (rc == MOSQ_ERR_NO_CONN || rc == MOSQ_ERR_CONN_LOST || rc == MOSQ_ERR_ERRNO) {
                // On a connection error the message goes back to the queue through Return so it is
                // tried again after reconnecting; then the link is marked lost and the batch ends.
                FOwner.FQueue.Return(std::move(*queued));
                Lost(ErrorText(rc));
                return;
            } else if (!FRejectNoted) {
                // The message itself is at fault (too large, not UTF-8): it can never go.
                FRejectNoted = true;
                // Logged once per session so a stream of bad messages cannot flood the log; the
                // refused message is not put back.
                FOwner.Note("MQTT: a message on " + topic + " was refused: " + ErrorText(rc));
            }
        }
    }

    // Drops are told once when they begin, and counted when the queue has room again.
    void NoteDrops() {
        // Compares the drop counters with those of the previous turn: a rise starts a dropping
        // phase, logged once; the phase ends on a turn with no new drops and an empty queue,
        // logging the totals since the last summary. E.g. counters 0, then 40, then 40 with the
        // queue empty give one warning, then "dropped 40 readings".
        const uint64_t readings = FOwner.FQueue.DroppedReadings();
        const uint64_t events = FOwner.FQueue.DroppedEvents();
        const bool dropping = readings != FReportedReadings || events != FReportedEvents;
        if (dropping && !FDropping) {
            FDropping = true;
            FOwner.Note("MQTT: the queue is full; messages are being dropped, readings first");
        } else if (!dropping && FDropping && FOwner.FQueue.Size() == 0) {
            FDropping = false;
            FOwner.Note("MQTT: dropped " + std::to_string(readings - FNotedReadings) +
                        " readings and " + std::to_string(events - FNotedEvents) +
                        " events while the queue was full");
            FNotedReadings = readings;
            FNotedEvents = events;
        }
        FReportedReadings = readings;
        FReportedEvents = events;
    }

    TMqttPublisher& FOwner;
    const std::string FWhere;
    TReconnectBackoff FBackoff;
    // mids of QoS 1 messages handed to the library and not yet acknowledged.
    std::unordered_set<int> FInFlight;
    bool FConnected = false;
    // True from a started async attempt until its CONNACK or loss; never true together with
    // FConnected.
    bool FConnecting = false;
    // Chooses mosquitto_connect_async for the first attempt and mosquitto_reconnect_async
    // afterwards.
    bool FEverAttempted = false;
    bool FAnnounced = false;
    bool FRejectNoted = false;
    int64_t FAttemptStartMs = 0;
    bool FDropping = false;
    // Counters seen on the previous turn, for detecting new drops.
    uint64_t FReportedReadings = 0, FReportedEvents = 0;
    // Counters at the last summary line, so each summary counts only its own phase.
    uint64_t FNotedReadings = 0, FNotedEvents = 0;
};

// The password arrives already read; Start passes it to the library only when a user name is set
// and PasswordFile is not empty.
TMqttPublisher::TMqttPublisher(TMqttSettings settings, std::string password,
                               std::size_t queueCapacity)
    : FSettings(std::move(settings)), FPassword(std::move(password)), FQueue(queueCapacity) {}

TMqttPublisher::~TMqttPublisher() {
    Stop();
}

// A second Start while a client exists does nothing. Each setup error destroys the half-built
// client in fail, leaving FClient null so Start may be tried again.
void TMqttPublisher::Start() {
    if (FClient)
        return;
    const std::string problem = TopicPrefixProblem(FSettings.TopicPrefix);
    if (!problem.empty())
        throw EMqttSetupError("MQTT: " + problem + ". Publishing is off.");
    InitLibraryOnce();
    // Clean session is true; a null id lets the library choose one. The user data is set later by
    // Run, to the session on its own thread.
    FClient = mosquitto_new(FSettings.ClientId.empty() ? nullptr : FSettings.ClientId.c_str(), true,
                            nullptr);
    if (!FClient)
        throw EMqttSetupError("MQTT: the client cannot be created: " + ErrorText(MOSQ_ERR_ERRNO));
    auto fail = [this](const std::string& what, int rc) {
        mosquitto_destroy(FClient);
        FClient = nullptr;
        throw EMqttSetupError("MQTT: " + what + ": " + ErrorText(rc) + ". Publishing is off.");
    };
    const std::string statusTopic = FSettings.TopicPrefix + "/status";
    // Retained "offline" at QoS 1, 7 being the length of that text; a broker that loses the link
    // publishes it over the retained "online".
    int rc = mosquitto_will_set(FClient, statusTopic.c_str(), 7, "offline", 1, true);
    if (rc != MOSQ_ERR_SUCCESS)
        fail("the will on " + statusTopic + " cannot be set", rc);
    if (!FSettings.Username.empty()) {
        // Without a password file only the user name is sent, with a null password.
        rc =
            mosquitto_username_pw_set(FClient, FSettings.Username.c_str(),
                                      FSettings.PasswordFile.empty() ? nullptr : FPassword.c_str());
        if (rc != MOSQ_ERR_SUCCESS)
            fail("the user name cannot be used", rc);
    }
    if (FSettings.UseTLS) {
        const bool ownCA = !FSettings.CAFile.empty();
        // A configured CA file replaces the system certificate folder; without one that folder is
        // used.
        rc = mosquitto_tls_set(FClient, ownCA ? FSettings.CAFile.c_str() : nullptr,
                               ownCA ? nullptr : "/etc/ssl/certs", nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            fail(ownCA ? "\"CA File\" " + FSettings.CAFile + " cannot be used"
                       : "TLS cannot be set up",
                 rc);
    }
    mosquitto_connect_callback_set(FClient, &TSession::OnConnect);
    mosquitto_disconnect_callback_set(FClient, &TSession::OnDisconnect);
    mosquitto_publish_callback_set(FClient, &TSession::OnPublish);
    // Cleared so a publisher stopped earlier can run again.
    FStopRequested = false;
    FThread = std::thread(&TMqttPublisher::Run, this);
}

void TMqttPublisher::Publish(TPublishMessage&& message) {
    FQueue.Push(std::move(message));
}

// The flag is set under FWakeMutex so the thread cannot test the predicate and then sleep past the
// notify. The client is destroyed only after join, because the thread uses it until Close returns.
void TMqttPublisher::Stop() {
    if (!FThread.joinable())
        return;
    {
        std::lock_guard lock(FWakeMutex);
        FStopRequested = true;
    }
    FWake.notify_all();
    FThread.join();
    mosquitto_destroy(FClient);
    FClient = nullptr;
}

// The session lives on this thread's stack; the user data points at it only while Run runs and is
// cleared before it is gone. The stop deadline is fixed once, e.g. a stop seen at 5000 ms ends the
// loop when flushed or at 7000 ms, and Close then says goodbye.
void TMqttPublisher::Run() {
    TSession session(*this);
    mosquitto_user_data_set(FClient, &session);
    int64_t stopDeadline = -1;
    for (;;) {
        const int64_t now = SteadyMs();
        if (FStopRequested && stopDeadline < 0)
            stopDeadline = now + FlushMs;
        if (stopDeadline >= 0 && (session.Flushed() || now >= stopDeadline))
            break;
        session.Turn(now);
    }
    session.Close();
    mosquitto_user_data_set(FClient, nullptr);
}

void TMqttPublisher::Note(const std::string& text) {
    std::lock_guard lock(FNotesMutex);
    FNotes.push_back(text);
}

std::vector<std::string> TMqttPublisher::TakeNotes() {
    std::lock_guard lock(FNotesMutex);
    // The gathered notes are handed out and replaced by an empty vector, so each note is returned
    // once.
    return std::exchange(FNotes, {});
}
