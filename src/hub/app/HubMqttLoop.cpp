/*
 * Runs an MQTT 5 client on its own network thread and passes what arrives to the hub's thread as
 * events in a mutex-guarded inbox, while the hub's publishes travel the other way through an
 * outbox. Start sets up the client and starts Run, which alternates NetworkTurn (connecting with
 * backoff, then reading) and SendOutgoing until FStop or last words appear. Turn, called from the
 * hub's thread, waits for events and hands them to the hooks. The library callbacks run inside
 * mosquitto_loop on the network thread and change FConnected and FConnecting together with Lost.
 * Close sends retained last words and joins the thread.
 */
#include "HubMqttLoop.h"

#include "MqttLoopSupport.h"
#include "MqttPasswordFile.h"
#include "TlsFailure.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace {

// Bounds both the wait inside mosquitto_loop and each backoff sleep, so FStop and last words are
// noticed within about this long.
constexpr int LoopTimeoutMs = 50;
// Messages read in one turn of the network thread at most, so it still sends in between.
constexpr int MaxReadsPerTurn = 2000;
// Events handed to the hub per Turn at most, so its timers (the database flush) still run
// when the broker sends without pause.
constexpr std::size_t MaxEventsPerTurn = 5000;
// An attempt without a CONNACK for this long counts as lost and goes to the backoff.
constexpr int64_t ConnectTimeoutMs = 10000;
// How long SayGoodbye waits for the broker to acknowledge the last words before disconnecting
// anyway.
constexpr int64_t LastWordsAckMs = 1000;
// With a "Client ID" the broker keeps the hub's session this long, so a hub that comes
// back soon still gets the events and backfill replies queued for it.
constexpr int SessionExpirySeconds = 600;

// poll with a zero timeout only asks whether data waits; it never blocks the read loop.
bool Readable(int socket) {
    pollfd p{socket, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

} // namespace

THubMqttLoop::THubMqttLoop(TMqttClientSettings broker, std::vector<std::string> filters,
                           THooks hooks)
    : FBroker(std::move(broker)), FFilters(std::move(filters)), FHooks(std::move(hooks)),
      FWhere(FBroker.Host + ":" + std::to_string(FBroker.Port)) {}

THubMqttLoop::~THubMqttLoop() {
    StopThread();
    if (FClient)
        mosquitto_destroy(FClient);
}

void THubMqttLoop::Start() {
    // The static makes the library set up only once per process, on the first Start.
    static const int initialised = mosquitto_lib_init();
    (void)initialised;
    // The CA file is checked before the client exists, so a bad file fails Start with a message
    // naming the setting.
    if (FBroker.UseTLS && !FBroker.CAFile.empty()) {
        const std::string problem = CAFileProblem(FBroker.CAFile);
        if (!problem.empty())
            throw EMqttSetupError("MQTT: " + problem + ". Check \"CA File\" in section [" +
                                  FBroker.SettingsSection + "].");
    }
    // The password is read here only so that an unreadable file fails at start; the value is read
    // again at each attempt.
    if (!FBroker.PasswordFile.empty())
        ReadMqttPassword(FBroker.PasswordFile, FBroker.SettingsSection);
    // With a client ID the session is kept (clean session off); without one the library chooses an
    // ID and the session is clean.
    const bool persistent = !FBroker.ClientId.empty();
    FClient = mosquitto_new(persistent ? FBroker.ClientId.c_str() : nullptr, !persistent, this);
    if (!FClient)
        throw EMqttSetupError("MQTT: the client cannot be created: " +
                              MqttErrorText(MOSQ_ERR_ERRNO));
    const auto check = [](int rc, const std::string& what) {
        if (rc != MOSQ_ERR_SUCCESS)
            throw EMqttSetupError("MQTT: " + what + ": " + MqttErrorText(rc) + ".");
    };
    check(mosquitto_int_option(FClient, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5),
          "MQTT 5 cannot be chosen");
    // The will goes out at QoS 1, retained.
    if (!FBroker.WillTopic.empty())
        check(mosquitto_will_set_v5(FClient, FBroker.WillTopic.c_str(),
                                    static_cast<int>(FBroker.WillPayload.size()),
                                    FBroker.WillPayload.data(), 1, true, nullptr),
              "the will on " + FBroker.WillTopic + " cannot be set");
    if (FBroker.UseTLS) {
        const bool ownCA = !FBroker.CAFile.empty();
        // Either the configured CA file or the system's certificate folder, never both.
        check(mosquitto_tls_set(FClient, ownCA ? FBroker.CAFile.c_str() : nullptr,
                                ownCA ? nullptr : "/etc/ssl/certs", nullptr, nullptr, nullptr),
              ownCA ? "\"CA File\" " + FBroker.CAFile + " cannot be used" : "TLS cannot be set up");
    }
    mosquitto_connect_v5_callback_set(FClient, &THubMqttLoop::OnConnect);
    mosquitto_disconnect_v5_callback_set(FClient, &THubMqttLoop::OnDisconnect);
    mosquitto_message_v5_callback_set(FClient, &THubMqttLoop::OnMessage);
    mosquitto_subscribe_v5_callback_set(FClient, &THubMqttLoop::OnSubscribe);
    mosquitto_publish_v5_callback_set(FClient, &THubMqttLoop::OnPublish);
    // The thread starts only after every callback is set, because the callbacks run on it.
    FThread = std::thread(&THubMqttLoop::Run, this);
}

void THubMqttLoop::Turn(int waitMs) {
    std::vector<TEvent> events;
    {
        std::unique_lock lock(FMutex);
        // A negative waitMs becomes 0, which only takes what is already waiting.
        FArrived.wait_for(lock, std::chrono::milliseconds(std::max(waitMs, 0)),
                          [this] { return !FInbox.empty(); });
        const std::size_t count = std::min(FInbox.size(), MaxEventsPerTurn);
        events.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            events.push_back(std::move(FInbox.front()));
            FInbox.pop_front();
        }
    }
    // The hooks run outside the lock, so the network thread can keep posting meanwhile; a hook
    // that is not set is skipped.
    for (const TEvent& e : events) {
        switch (e.Kind) {
        case TEvent::Message:
            if (FHooks.Received)
                FHooks.Received(e.Topic, e.Payload);
            break;
        case TEvent::Connected:
            if (FHooks.Connected)
                FHooks.Connected();
            break;
        case TEvent::Lost:
            if (FHooks.Lost)
                FHooks.Lost();
            break;
        case TEvent::Note:
            if (FHooks.Note)
                FHooks.Note(e.Topic);
            break;
        }
    }
}

bool THubMqttLoop::Publish(const std::string& topic, std::string_view payload, int qos,
                           bool retain) {
    // A false return lets the hub try again later; a true one only queues the message, which
    // SendOutgoing may still drop if the link goes down first.
    if (!FConnected)
        return false;
    std::lock_guard lock(FMutex);
    FOutbox.push_back({topic, std::string(payload), qos, retain});
    return true;
}

// With no thread running there is nothing to send or join. Run sees the last words at its next
// turn, sends them in SayGoodbye and returns, which ends the join.
void THubMqttLoop::Close(const std::string& topic, const std::string& payload) {
    if (!FThread.joinable())
        return;
    {
        std::lock_guard lock(FMutex);
        FLastWords = TOutgoing{topic, payload, 1, true};
    }
    FThread.join();
}

void THubMqttLoop::StopThread() {
    // Run checks FStop at the top of each turn, so the join waits at most for one turn.
    FStop = true;
    if (FThread.joinable())
        FThread.join();
}

void THubMqttLoop::Post(TEvent event) {
    {
        std::lock_guard lock(FMutex);
        if (event.Kind == TEvent::Message) {
            // Recovery is checked only when a message arrives: once fewer than half of MaxWaiting
            // events wait, a Connected event is queued, so the hub sees the dropped span as a
            // broker gap bounded by Lost and Connected.
            if (FOverflowing && FInbox.size() < MaxWaiting / 2) {
                FOverflowing = false;
                FInbox.push_back({TEvent::Connected, {}, {}});
            }
            // Events other than messages are never dropped, so Connected and Lost notices always
            // reach the hub.
            if (!FOverflowing && FInbox.size() >= MaxWaiting) {
                // The hub cannot keep up: what is dropped here it asks the sites for again.
                FOverflowing = true;
                FInbox.push_back({TEvent::Note,
                                  "MQTT: the hub is " + std::to_string(MaxWaiting) +
                                      " messages behind; dropping until it has caught up",
                                  {}});
                FInbox.push_back({TEvent::Lost, {}, {}});
            }
            if (FOverflowing)
                return;
        }
        FInbox.push_back(std::move(event));
    }
    // The hub's thread is woken after the lock is released, so it does not wake only to wait on
    // the mutex.
    FArrived.notify_one();
}

void THubMqttLoop::Run() {
    while (!FStop) {
        bool goodbye = false;
        {
            std::lock_guard lock(FMutex);
            goodbye = FLastWords.has_value();
        }
        // Last words take priority over further network turns; after them the thread ends.
        if (goodbye) {
            SayGoodbye();
            return;
        }
        NetworkTurn();
        SendOutgoing();
    }
}

void THubMqttLoop::NetworkTurn() {
    // While disconnected, a backoff that is not yet due sleeps until it is, but for no more than
    // 50 ms and no less than 1 ms.
    if (!FConnected && !FConnecting) {
        const int64_t now = MqttSteadyMs();
        if (!FBackoff.Due(now)) {
            const int64_t wait = std::min<int64_t>(LoopTimeoutMs, FBackoff.NextAttemptMs() - now);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max<int64_t>(wait, 1)));
            return;
        }
        Attempt();
        // An attempt that failed has already gone to the backoff, so there is nothing to loop on.
        if (!FConnecting)
            return;
    }
    const int rc = mosquitto_loop(FClient, LoopTimeoutMs, 1);
    if (rc != MOSQ_ERR_SUCCESS) {
        // A loop error is reported only once per connection, since Lost clears both flags.
        if (FConnected || FConnecting)
            Lost(MqttErrorText(rc));
        return;
    }
    if (FConnecting && MqttSteadyMs() - FAttemptStartMs > ConnectTimeoutMs) {
        Lost("no answer from the broker");
        return;
    }
    // mosquitto_loop reads one packet per call; at thousands of readings a second the rest
    // is read here while the socket has more, without waiting in between.
    const int socket = mosquitto_socket(FClient);
    // Reading stops at the cap, when the socket has nothing more, or when a callback has dropped
    // the link.
    for (int i = 0; i < MaxReadsPerTurn && FConnected && socket >= 0 && Readable(socket); ++i) {
        const int read = mosquitto_loop_read(FClient, 1);
        if (read != MOSQ_ERR_SUCCESS) {
            Lost(MqttErrorText(read));
            return;
        }
    }
}

void THubMqttLoop::SendOutgoing() {
    // The outbox is swapped out under the lock, and the publishes run outside it, so Publish never
    // waits on the network.
    std::deque<TOutgoing> outgoing;
    {
        std::lock_guard lock(FMutex);
        outgoing.swap(FOutbox);
    }
    for (const TOutgoing& m : outgoing) {
        // When the link drops, the rest of this batch is discarded.
        if (!FConnected)
            return; // the hub asks again for what matters (backfill), or says it anew
        const int rc = mosquitto_publish_v5(FClient, nullptr, m.Topic.c_str(),
                                            static_cast<int>(m.Payload.size()), m.Payload.data(),
                                            m.Qos, m.Retain, nullptr);
        // Errors of the connection end it; any other refusal affects only this one message and is
        // just noted.
        if (rc == MOSQ_ERR_NO_CONN || rc == MOSQ_ERR_CONN_LOST || rc == MOSQ_ERR_ERRNO) {
            Lost(MqttErrorText(rc));
            return;
        }
        if (rc != MOSQ_ERR_SUCCESS)
            Note("MQTT: a message on " + m.Topic + " was refused: " + MqttErrorText(rc));
    }
}

void THubMqttLoop::SayGoodbye() {
    // Queued messages go out before the last words.
    SendOutgoing();
    TOutgoing last;
    {
        std::lock_guard lock(FMutex);
        last = *FLastWords;
    }
    // Without a connection the last words are not sent.
    if (!FConnected)
        return;
    if (mosquitto_publish_v5(FClient, nullptr, last.Topic.c_str(),
                             static_cast<int>(last.Payload.size()), last.Payload.data(), 1, true,
                             nullptr) == MOSQ_ERR_SUCCESS) {
        // OnPublish counts this down when the broker acknowledges the QoS 1 publish; the loop
        // stops at the acknowledgement, a lost link, or 1 s.
        FUnackedLastWords = 1;
        const int64_t end = MqttSteadyMs() + LastWordsAckMs;
        while (FConnected && FUnackedLastWords > 0 && MqttSteadyMs() < end)
            if (mosquitto_loop(FClient, LoopTimeoutMs, 1) != MOSQ_ERR_SUCCESS)
                break;
    }
    // Under MQTT 5 a normal disconnection reason makes the broker discard the will instead of
    // publishing it.
    mosquitto_disconnect_v5(FClient, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
    // One more loop turn sends the DISCONNECT packet.
    mosquitto_loop(FClient, 0, 1);
    FConnected = false;
    FConnecting = false;
}

void THubMqttLoop::Attempt() {
    // Start of the window that NetworkTurn compares with ConnectTimeoutMs.
    FAttemptStartMs = MqttSteadyMs();
    if (!FBroker.Username.empty()) {
        std::string password;
        try {
            // Read at every attempt: a rotated password is taken up without a restart.
            if (!FBroker.PasswordFile.empty())
                password = ReadMqttPassword(FBroker.PasswordFile, FBroker.SettingsSection);
        } catch (const EMqttSetupError& e) {
            Failed(e.what());
            return;
        }
        // Without a password file the user name goes with no password.
        const int rc =
            mosquitto_username_pw_set(FClient, FBroker.Username.c_str(),
                                      FBroker.PasswordFile.empty() ? nullptr : password.c_str());
        if (rc != MOSQ_ERR_SUCCESS) {
            Failed("the user name cannot be used: " + MqttErrorText(rc));
            return;
        }
    }
    int rc = MOSQ_ERR_SUCCESS;
    if (FEverAttempted) {
        rc = mosquitto_reconnect_async(FClient);
    } else {
        mosquitto_property* properties = nullptr;
        // The session expiry property is sent only with a client ID, the only case with a kept
        // session.
        if (!FBroker.ClientId.empty())
            mosquitto_property_add_int32(&properties, MQTT_PROP_SESSION_EXPIRY_INTERVAL,
                                         SessionExpirySeconds);
        // The library keeps the host and the properties for the later attempts, which do
        // not wait for the TCP connection.
        rc = mosquitto_connect_bind_v5(FClient, FBroker.Host.c_str(), FBroker.Port,
                                       FBroker.KeepAliveSeconds, nullptr, properties);
        mosquitto_property_free_all(&properties);
    }
    FEverAttempted = true;
    // Success means only that the attempt began; OnConnect or the timeout decides its outcome.
    if (rc == MOSQ_ERR_SUCCESS)
        FConnecting = true;
    else
        Failed(MqttErrorText(rc));
}

void THubMqttLoop::Failed(const std::string& why) {
    const int64_t now = MqttSteadyMs();
    // Only the failures the backoff reports are noted; the delay is rounded up to whole seconds,
    // so 1500 ms shows as 2 s.
    if (FBackoff.Failed(why, now))
        Note("MQTT: cannot reach " + FWhere + ": " + why + ". Trying again in " +
             std::to_string((FBackoff.NextAttemptMs() - now + 999) / 1000) +
             " s, then less often (up to every " +
             std::to_string(TReconnectBackoff::MaxDelayMs / 1000) + " s).");
}

void THubMqttLoop::Lost(const std::string& why) {
    const bool wasConnected = FConnected;
    FConnected = false;
    FConnecting = false;
    // The socket is closed here, so the next attempt starts from a clean state.
    mosquitto_disconnect(FClient);
    Failed(why);
    // Lost reaches the hub only when a Connected came before it, so failed attempts produce no
    // events.
    if (wasConnected)
        Post({TEvent::Lost, {}, {}});
}

void THubMqttLoop::Subscribe() {
    // The pointers point into FFilters' own strings, which outlive the call.
    std::vector<char*> filters;
    for (std::string& filter : FFilters)
        filters.push_back(filter.data());
    const int rc = mosquitto_subscribe_multiple(
        FClient, &FSubscribeMid, static_cast<int>(filters.size()), filters.data(), 1, 0, nullptr);
    if (rc != MOSQ_ERR_SUCCESS)
        Note("MQTT: the subscriptions cannot be sent to " + FWhere + ": " + MqttErrorText(rc));
}

void THubMqttLoop::OnConnect(mosquitto*, void* self, int rc, int, const mqtt5__property*) {
    auto* loop = static_cast<THubMqttLoop*>(self);
    loop->FConnecting = false;
    // A nonzero rc is the broker's refusal in its CONNACK, and it goes to the backoff like any
    // other failure.
    if (rc != 0) {
        loop->Failed(mosquitto_reason_string(rc));
        return;
    }
    loop->FConnected = true;
    if (loop->FBackoff.Connected())
        loop->Note("MQTT: connected to " + loop->FWhere + " again");
    // Subscriptions are sent on every connect, before Connected is posted, so the hub sees the
    // link only after the subscriptions were sent.
    loop->Subscribe();
    loop->Post({TEvent::Connected, {}, {}});
}

void THubMqttLoop::OnDisconnect(mosquitto*, void* self, int rc, const mqtt5__property*) {
    auto* loop = static_cast<THubMqttLoop*>(self);
    // rc 0 is a disconnect the client asked for. Lost clears both flags before it disconnects, so
    // a callback caused by Lost itself does nothing.
    if (rc != 0 && (loop->FConnected || loop->FConnecting))
        loop->Lost(rc == MOSQ_ERR_KEEPALIVE ? "no answer within the keep-alive"
                                            : "connection lost");
}

void THubMqttLoop::OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                             const mqtt5__property*) {
    auto* loop = static_cast<THubMqttLoop*>(self);
    // The topic and payload are copied into the event, which outlives this callback.
    loop->Post({TEvent::Message, message->topic,
                std::string(static_cast<const char*>(message->payload),
                            static_cast<std::size_t>(message->payloadlen))});
}

void THubMqttLoop::OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted,
                               const mqtt5__property*) {
    auto* loop = static_cast<THubMqttLoop*>(self);
    // Only the reply to the hub's own subscription is checked; MQTT 5 reason codes of 0x80 and
    // above mean a filter was refused.
    if (mid != loop->FSubscribeMid)
        return;
    for (int i = 0; i < count && i < static_cast<int>(loop->FFilters.size()); ++i)
        if (granted[i] >= 0x80)
            loop->Note("MQTT: " + loop->FWhere + " refused the subscription to " +
                       loop->FFilters[static_cast<std::size_t>(i)] + ": " +
                       mosquitto_reason_string(granted[i]) +
                       ". Check the broker's access rules for the hub's user (and, with a "
                       "\"Share Group\", that the broker offers shared subscriptions).");
}

void THubMqttLoop::OnPublish(mosquitto*, void* self, int, int, const mqtt5__property*) {
    auto* loop = static_cast<THubMqttLoop*>(self);
    // Any completed publish counts down while last words wait.
    if (loop->FUnackedLastWords > 0)
        --loop->FUnackedLastWords;
}
