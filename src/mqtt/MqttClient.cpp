/*
 * Runs one MQTT connection on its own thread with libmosquitto. Publish pushes into a bounded
 * queue from any thread. Run loops TSession::Turn, which connects with backoff, hands queued
 * messages to the library within in-flight and per-turn limits, and drives mosquitto_loop.
 * Callbacks find the session through the user data pointer set in Run. The session tracks which
 * written readings each acknowledgement or ping answer confirms, so a lost connection is reported
 * as a range of readings that may be missing. Notes for the log collect under FNotesMutex until
 * TakeNotes.
 */
#include "MqttClient.h"

#include "MqttLoopSupport.h"
#include "MqttPasswordFile.h"
#include "ReconnectBackoff.h"
#include "TlsFailure.h"
#include "UnconfirmedReadings.h"

#include <mosquitto.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

// Longest a turn blocks, in mosquitto_loop or in the wait for the next attempt, so a stop request
// is seen within about this long.
constexpr int LoopTimeoutMs = 50;
// Unacknowledged QoS 1 messages handed to the library at most; the rest wait in our
// bounded queue, where the drop rules apply.
constexpr std::size_t MaxInFlight = 100;
// Messages handed over per turn of the loop, so acknowledgements are read in between.
constexpr int BatchSize = 500;
// A connection attempt that gets no answer at all is given up after this long.
constexpr int64_t ConnectTimeoutMs = 10000;
// How long the goodbyes may take to be acknowledged on a clean stop.
constexpr int64_t GoodbyeAckMs = 1000;

void InitLibraryOnce() {
    // A function-local static runs mosquitto_lib_init once per process, however many clients
    // start.
    static const int initialised = mosquitto_lib_init();
    (void)initialised;
}

bool Contains(const char* text, const char* part) {
    // A null log text counts as no match.
    return text && std::strstr(text, part) != nullptr;
}

} // namespace

// The connection as the client's thread sees it; the library's callbacks run on that
// thread, inside mosquitto_loop, so nothing here needs a lock.
class TMqttClient::TSession : public TMqttConnection {
public:
    explicit TSession(TMqttClient& owner)
        : FOwner(owner), FWhere(owner.FSettings.Host + ":" + std::to_string(owner.FSettings.Port)) {
    }

    void Turn(int64_t now) {
        // A new attempt only when neither connected nor connecting, and only once the backoff
        // allows it.
        if (!FConnected && !FConnecting && FBackoff.Due(now))
            Attempt(now);
        if (FConnected)
            SendQueued();
        if (FConnected || FConnecting) {
            const int rc = mosquitto_loop(Client(), LoopTimeoutMs, 1);
            // The state is re-checked because a callback inside mosquitto_loop (OnDisconnect) may
            // already have called Lost; without it one loss would be reported twice.
            if (rc != MOSQ_ERR_SUCCESS && (FConnected || FConnecting))
                Lost(FailureText(rc));
            else if (FConnecting && MqttSteadyMs() - FAttemptStartMs > ConnectTimeoutMs)
                Lost("no answer from the broker");
        } else {
            // While disconnected, the wait is capped at 50 ms and is at least 1 ms. Example: an
            // attempt due in 3000 ms still waits only 50. Stop's notify ends the wait early.
            const int64_t wait = std::min<int64_t>(LoopTimeoutMs, FBackoff.NextAttemptMs() - now);
            std::unique_lock lock(FOwner.FWakeMutex);
            FOwner.FWake.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(wait, 1)),
                                  [this] { return FOwner.FStopRequested.load(); });
        }
        NoteDrops();
    }

    // Run ends the stop flush early once this holds.
    bool Flushed() const { return FOwner.FQueue.Size() == 0 && FInFlight.empty(); }

    // A clean goodbye: the hooks' last words, then DISCONNECT, which tells the broker not
    // to send the will.
    void Close() {
        if (FConnected) {
            // The hooks' goodbye goes out with PublishNow. Then the loop waits up to 1 s for every
            // QoS 1 acknowledgement, the goodbye's included.
            FOwner.FHooks.Closing(*this);
            const int64_t end = MqttSteadyMs() + GoodbyeAckMs;
            while (FConnected && !FInFlight.empty() && MqttSteadyMs() < end)
                if (mosquitto_loop(Client(), LoopTimeoutMs, 1) != MOSQ_ERR_SUCCESS)
                    break;
            // Whatever is still unconfirmed after the wait is reported as possibly lost.
            NotePossibleLoss("no acknowledgement came before the end");
            mosquitto_disconnect(Client());
            // One more turn with no wait, so the DISCONNECT is written before the client is
            // destroyed.
            mosquitto_loop(Client(), 0, 1);
        }
        FConnected = FConnecting = false;
        NoteDrops();
    }

    void PublishNow(const TMqttMessage& message) override {
        // FRejectNoted is shared with SendQueued: only the session's first refused message is
        // noted.
        if (Send(message) != MOSQ_ERR_SUCCESS && !FRejectNoted) {
            FRejectNoted = true;
            FOwner.Note("MQTT: a message on " + message.Topic + " could not be sent");
        }
    }
    void Note(const std::string& text) override { FOwner.Note(text); }
    const std::string& Where() const override { return FWhere; }

    static void OnConnect(mosquitto*, void* self, int rc) {
        // self is the TSession that Run set as the user data.
        static_cast<TSession*>(self)->Connected(rc);
    }
    static void OnDisconnect(mosquitto*, void* self, int rc) {
        auto* session = static_cast<TSession*>(self);
        // rc 0 is the disconnect this client asked for. A loss already handled by Lost is not
        // reported again.
        if (rc != 0 && (session->FConnected || session->FConnecting))
            session->Lost(session->DisconnectText(rc));
    }
    static void OnPublish(mosquitto*, void* self, int mid) {
        // Also called for QoS 0 sends; Acknowledged ignores message ids it does not track.
        static_cast<TSession*>(self)->Acknowledged(mid);
    }
    // A broker whose access rules forbid a topic says so only here.
    static void OnSubscribe(mosquitto*, void* self, int, int count, const int* grantedQos) {
        auto* session = static_cast<TSession*>(self);
        if (!session)
            return;
        // MQTT grants QoS 0 to 2; a higher value is a refusal. It is noted once per session.
        for (int i = 0; i < count; ++i)
            if (grantedQos[i] > 2 && !session->FRefusalNoted) {
                session->FRefusalNoted = true;
                session->FOwner.Note("MQTT: " + session->FWhere +
                                     " refused a subscription; check the broker's access rules");
            }
    }
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
        auto* session = static_cast<TSession*>(self);
        if (!session || !session->FOwner.FReceiver || !message->topic)
            return;
        // The payload is copied by its length, so it need not end in a zero byte; a null payload
        // becomes an empty string.
        const char* payload = static_cast<const char*>(message->payload);
        session->FOwner.FReceiver(
            message->topic,
            std::string(payload ? payload : "",
                        payload ? static_cast<std::size_t>(message->payloadlen) : 0));
    }
    // The library tells of its pings and of a certificate for another host only here, in
    // libmosquitto 2.0's words. Should they change, pings confirm nothing and readings are
    // over-counted as possibly lost, never under-counted.
    // Outside Run (the client being set up or destroyed) there is no session to tell.
    static void OnLog(mosquitto*, void* self, int, const char* text) {
        auto* session = static_cast<TSession*>(self);
        if (!session)
            return;
        // A ping is answered after what came before it, so its PINGRESP confirms every reading
        // written before the PINGREQ.
        if (Contains(text, "sending PINGREQ"))
            session->FPingMark = session->FUnconfirmed.Mark();
        else if (Contains(text, "received PINGRESP"))
            session->FUnconfirmed.Confirm(session->FPingMark);
        else if (Contains(text, "host name verification failed"))
            session->FHostMismatch = true;
        else if (Contains(text, "OpenSSL Error"))
            session->KeepVerifyResult();
    }

private:
    mosquitto* Client() const { return FOwner.FClient; }
    const TMqttClientSettings& Settings() const { return FOwner.FSettings; }

    void Attempt(int64_t now) {
        // The TLS diagnostics are reset per attempt, so an old failure's reason is not reported
        // for a new one.
        FAttemptStartMs = now;
        FHostMismatch = false;
        FVerifyResult = X509_V_OK;
        if (!Settings().Username.empty()) {
            // A rotated password is taken up by the next connection, without a restart.
            std::string password;
            try {
                // A password file that became unreadable fails this attempt with a backoff, not
                // the client.
                password = FOwner.ReadPassword();
            } catch (const EMqttSetupError& e) {
                Failed(e.what());
                return;
            }
            // With no password file, a null password sends the user name alone.
            const int rc = mosquitto_username_pw_set(
                Client(), Settings().Username.c_str(),
                Settings().PasswordFile.empty() ? nullptr : password.c_str());
            if (rc != MOSQ_ERR_SUCCESS) {
                Failed("the user name cannot be used: " + MqttErrorText(rc));
                return;
            }
        }
        // The first attempt gives host, port and keep-alive; later ones reconnect with what the
        // library keeps.
        const int rc = FEverAttempted
                           ? mosquitto_reconnect_async(Client())
                           : mosquitto_connect_async(Client(), Settings().Host.c_str(),
                                                     Settings().Port, Settings().KeepAliveSeconds);
        FEverAttempted = true;
        if (rc == MOSQ_ERR_SUCCESS)
            FConnecting = true;
        else
            Failed(FailureText(rc));
    }

    void Connected(int rc) {
        FConnecting = false;
        if (rc != 0) {
            // A nonzero rc is the broker's CONNACK refusal; the backoff counts it like a failed
            // connection.
            Failed(mosquitto_connack_string(rc));
            return;
        }
        FConnected = true;
        if (FBackoff.Connected())
            FOwner.Note("MQTT: connected to " + FWhere + " again");
        // firstTime is true only for the session's first successful connection.
        FOwner.FHooks.Connected(*this, !FAnnounced);
        FAnnounced = true;
        // Subscriptions go after the hooks' PublishNow calls.
        SubscribeAll();
    }

    // The broker forgets a clean session's subscriptions with the connection.
    void SubscribeAll() {
        for (const std::string& topic : FOwner.FSubscriptions) {
            // QoS 1 subscriptions; a refusal by the broker arrives later in OnSubscribe.
            const int rc = mosquitto_subscribe(Client(), nullptr, topic.c_str(), 1);
            if (rc != MOSQ_ERR_SUCCESS)
                FOwner.Note("MQTT: cannot subscribe to " + topic + " at " + FWhere + ": " +
                            MqttErrorText(rc));
        }
    }

    // The library reports a failed handshake while its TLS session still exists, and may
    // have freed it by the time mosquitto_loop returns: the reason is kept from then.
    void KeepVerifyResult() {
        const auto* ssl = static_cast<const SSL*>(mosquitto_ssl_get(Client()));
        if (ssl && SSL_get_verify_result(ssl) != X509_V_OK)
            FVerifyResult = SSL_get_verify_result(ssl);
    }

    // For TLS, the live SSL verify result is preferred. When that is OK or gone, the result OnLog
    // kept is used, together with the host mismatch flag.
    std::string FailureText(int rc) const {
        if (rc != MOSQ_ERR_TLS)
            return MqttErrorText(rc);
        const auto* ssl = static_cast<const SSL*>(mosquitto_ssl_get(Client()));
        long verifyResult = ssl ? SSL_get_verify_result(ssl) : X509_V_OK;
        if (verifyResult == X509_V_OK)
            verifyResult = FVerifyResult;
        return TlsFailureText(verifyResult, FHostMismatch, Settings().Host);
    }

    std::string DisconnectText(int rc) const {
        // Example: with a 60 s keep-alive the text is "no answer within the keep-alive of 60 s".
        if (rc == MOSQ_ERR_KEEPALIVE)
            return "no answer within the keep-alive of " +
                   std::to_string(Settings().KeepAliveSeconds) + " s";
        return "connection lost";
    }

    int Send(const TMqttMessage& m) {
        int mid = 0;
        const int rc =
            mosquitto_publish(Client(), &mid, m.Topic.c_str(), static_cast<int>(m.Payload.size()),
                              m.Payload.data(), m.Qos, m.Retain);
        if (rc != MOSQ_ERR_SUCCESS)
            return rc;
        // Its acknowledgement proves that every reading written before it arrived.
        if (m.Qos > 0)
            FInFlight[mid] = FUnconfirmed.Mark();
        else if (m.ReadingUtcMs != TMqttMessage::NoTime)
            FUnconfirmed.Written(m.ReadingUtcMs);
        return rc;
    }

    void Acknowledged(int mid) {
        const auto it = FInFlight.find(mid);
        // Unknown ids, such as those of QoS 0 messages, confirm nothing.
        if (it == FInFlight.end())
            return;
        FUnconfirmed.Confirm(it->second);
        FInFlight.erase(it);
    }

    void Lost(const std::string& kind) {
        FConnected = FConnecting = false;
        // The loss note comes before the reconnect note, so the log reads in that order.
        NotePossibleLoss(kind);
        Failed(kind);
    }

    // Told every time: each range is one that a backfill may have to fetch.
    void NotePossibleLoss(const std::string& why) {
        // TakeLoss yields nothing when every written reading was confirmed.
        const std::optional<TUnconfirmedReadings::TLoss> loss = FUnconfirmed.TakeLoss();
        if (!loss)
            return;
        FOwner.Note("MQTT: " + std::to_string(loss->Count) + " readings from " +
                    UtcMsText(loss->FirstUtcMs) + " to " + UtcMsText(loss->LastUtcMs) +
                    " may not have reached " + FWhere + ": " + why);
    }

    void Failed(const std::string& kind) {
        const int64_t now = MqttSteadyMs();
        // The backoff decides whether this failure is worth a note. The delay is rounded up to
        // whole seconds: 1500 ms left reads "2 s".
        if (FBackoff.Failed(kind, now))
            FOwner.Note("MQTT: cannot reach " + FWhere + ": " + kind + ". Trying again in " +
                        std::to_string((FBackoff.NextAttemptMs() - now + 999) / 1000) +
                        " s, then less often (up to every " +
                        std::to_string(TReconnectBackoff::MaxDelayMs / 1000) + " s).");
    }

    void SendQueued() {
        // At most 500 per turn, and only while fewer than 100 QoS 1 messages await
        // acknowledgement. With 98 in flight, at most two more QoS 1 messages go this turn.
        for (int sent = 0; sent < BatchSize && FInFlight.size() < MaxInFlight; ++sent) {
            std::optional<TPublishQueue::TQueued> queued = FOwner.FQueue.Take();
            if (!queued)
                return;
            const int rc = Send(queued->Message);
            // Connection errors put the message back at the queue's front via Return and end the
            // connection.
            if (rc == MOSQ_ERR_NO_CONN || rc == MOSQ_ERR_CONN_LOST || rc == MOSQ_ERR_ERRNO) {
                FOwner.FQueue.Return(std::move(*queued));
                Lost(MqttErrorText(rc));
                return;
            }
            // Any other error drops the message; only the session's first such refusal is noted.
            if (rc != MOSQ_ERR_SUCCESS && !FRejectNoted) {
                // The message itself is at fault (too large, not UTF-8): it can never go.
                FRejectNoted = true;
                FOwner.Note("MQTT: a message on " + queued->Message.Topic +
                            " was refused: " + MqttErrorText(rc));
            }
        }
    }

    // Drops are told once when they begin, and counted when the queue has room again.
    void NoteDrops() {
        const uint64_t readings = FOwner.FQueue.DroppedReadings();
        const uint64_t events = FOwner.FQueue.DroppedEvents();
        // Dropping means the queue's drop counters grew since the last turn.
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

    TMqttClient& FOwner;
    const std::string FWhere;
    TReconnectBackoff FBackoff;
    TUnconfirmedReadings FUnconfirmed;
    TUnconfirmedReadings::TMark FPingMark = 0;
    // Message id of each unacknowledged QoS 1 message, with the readings it vouches for.
    std::unordered_map<int, TUnconfirmedReadings::TMark> FInFlight;
    bool FConnected = false;
    bool FConnecting = false;
    bool FEverAttempted = false;
    bool FAnnounced = false;
    bool FRejectNoted = false;
    bool FRefusalNoted = false;
    bool FHostMismatch = false;
    long FVerifyResult = X509_V_OK;
    int64_t FAttemptStartMs = 0;
    bool FDropping = false;
    uint64_t FReportedReadings = 0, FReportedEvents = 0;
    uint64_t FNotedReadings = 0, FNotedEvents = 0;
};

// Only stores the settings and hooks and sizes the queue; no thread or library client exists until
// Start.
TMqttClient::TMqttClient(TMqttClientSettings settings, TMqttSessionHooks& hooks,
                         std::size_t queueCapacity)
    : FSettings(std::move(settings)), FHooks(hooks), FQueue(queueCapacity) {}

TMqttClient::~TMqttClient() {
    Stop();
}

// The last password read is kept under FPasswordMutex, because PasswordFileChanged compares
// against it from another thread.
std::string TMqttClient::ReadPassword() {
    if (FSettings.PasswordFile.empty())
        return "";
    std::string password = ReadMqttPassword(FSettings.PasswordFile, FSettings.SettingsSection);
    std::lock_guard lock(FPasswordMutex);
    FPassword = password;
    return password;
}

bool TMqttClient::PasswordFileChanged() const {
    if (FSettings.Username.empty() || FSettings.PasswordFile.empty())
        return false;
    std::string now;
    try {
        now = ReadMqttPassword(FSettings.PasswordFile, FSettings.SettingsSection);
    } catch (const EMqttSetupError&) {
        // A file that can no longer be read counts as changed, so the caller starts over and the
        // refusal is reported.
        return true;
    }
    std::lock_guard lock(FPasswordMutex);
    return now != FPassword;
}

void TMqttClient::Start() {
    // Already started: nothing to do. After Stop, FClient is null and Start can run again.
    if (FClient)
        return;
    // A bad CA file is refused before any library client exists.
    if (FSettings.UseTLS && !FSettings.CAFile.empty()) {
        const std::string problem = CAFileProblem(FSettings.CAFile);
        if (!problem.empty())
            throw EMqttSetupError("MQTT: " + problem + ". Check \"CA File\" in section [" +
                                  FSettings.SettingsSection + "]. Publishing is off.");
    }
    if (!FSettings.Username.empty())
        ReadPassword(); // a file others can read is refused here, before any connection
    InitLibraryOnce();
    // A null id makes the library pick one; true asks for a clean session, which is why
    // SubscribeAll runs on each connection.
    FClient = mosquitto_new(FSettings.ClientId.empty() ? nullptr : FSettings.ClientId.c_str(), true,
                            nullptr);
    if (!FClient)
        throw EMqttSetupError("MQTT: the client cannot be created: " +
                              MqttErrorText(MOSQ_ERR_ERRNO));
    // Each setup failure destroys the half-built client, so a later Start begins afresh.
    auto fail = [this](const std::string& what, int rc) {
        mosquitto_destroy(FClient);
        FClient = nullptr;
        throw EMqttSetupError("MQTT: " + what + ": " + MqttErrorText(rc) + ". Publishing is off.");
    };
    if (!FSettings.WillTopic.empty()) {
        // The will is QoS 1 and retained, like the status it stands in for.
        const int rc = mosquitto_will_set(FClient, FSettings.WillTopic.c_str(),
                                          static_cast<int>(FSettings.WillPayload.size()),
                                          FSettings.WillPayload.data(), 1, true);
        if (rc != MOSQ_ERR_SUCCESS)
            fail("the will on " + FSettings.WillTopic + " cannot be set", rc);
    }
    if (FSettings.UseTLS) {
        const bool ownCA = !FSettings.CAFile.empty();
        // Without its own CA file, TLS trusts the system certificates in /etc/ssl/certs.
        const int rc =
            mosquitto_tls_set(FClient, ownCA ? FSettings.CAFile.c_str() : nullptr,
                              ownCA ? nullptr : "/etc/ssl/certs", nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            fail(ownCA ? "\"CA File\" " + FSettings.CAFile + " cannot be used"
                       : "TLS cannot be set up",
                 rc);
    }
    mosquitto_connect_callback_set(FClient, &TSession::OnConnect);
    mosquitto_disconnect_callback_set(FClient, &TSession::OnDisconnect);
    mosquitto_publish_callback_set(FClient, &TSession::OnPublish);
    mosquitto_message_callback_set(FClient, &TSession::OnMessage);
    mosquitto_subscribe_callback_set(FClient, &TSession::OnSubscribe);
    mosquitto_log_callback_set(FClient, &TSession::OnLog);
    // Cleared before the thread starts, so a restart after Stop does not end at once.
    FStopRequested = false;
    FThread = std::thread(&TMqttClient::Run, this);
}

void TMqttClient::Subscribe(std::vector<std::string> topics, TReceiver receiver) {
    // No lock: the client's thread reads these at each connection.
    FSubscriptions = std::move(topics);
    FReceiver = std::move(receiver);
}

void TMqttClient::Publish(TMqttMessage&& message) {
    // Any thread may call this; when the queue is full its drop rules apply, readings first.
    FQueue.Push(std::move(message));
}

void TMqttClient::Stop() {
    if (!FThread.joinable())
        return;
    {
        // The flag is set under FWakeMutex, so a Turn between its predicate check and its wait
        // cannot miss the notification.
        std::lock_guard lock(FWakeMutex);
        FStopRequested = true;
    }
    FWake.notify_all();
    FThread.join();
    // Destroyed only after the join, when no callback can still run.
    mosquitto_destroy(FClient);
    FClient = nullptr;
}

void TMqttClient::Run() {
    // The session lives on this thread's stack. Callbacks reach it only while the user data points
    // to it.
    TSession session(*this);
    mosquitto_user_data_set(FClient, &session);
    int64_t stopDeadline = -1;
    for (;;) {
        const int64_t now = MqttSteadyMs();
        // Example: a stop requested at 1000 ms with FlushMs 2000 keeps turning until 3000 ms, or
        // until the queue and the in-flight messages are empty.
        if (FStopRequested && stopDeadline < 0)
            stopDeadline = now + FlushMs;
        if (stopDeadline >= 0 && (session.Flushed() || now >= stopDeadline))
            break;
        session.Turn(now);
    }
    session.Close();
    // Cleared so that later library calls, during mosquitto_destroy, find no session in OnLog.
    mosquitto_user_data_set(FClient, nullptr);
}

void TMqttClient::Note(const std::string& text) {
    // Called from the client's thread and from callers of ReadPassword's failures; the lock orders
    // them against TakeNotes.
    std::lock_guard lock(FNotesMutex);
    FNotes.push_back(text);
}

std::vector<std::string> TMqttClient::TakeNotes() {
    std::lock_guard lock(FNotesMutex);
    // Hands over the list and leaves an empty one, so each note is taken once.
    return std::exchange(FNotes, {});
}
