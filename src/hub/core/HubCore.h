#pragma once
// The hub's whole logic behind one object: the program hands it every broker message and
// the time, calls Tick often (every 50 ms or so), and publishes what Tick returns. Nothing
// here reads a clock, touches the network or knows the database beyond THubStore.
#include "HubOptions.h"
#include "HubStore.h"
#include "HubTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A message the hub sends to the broker.
struct THubOutMessage {
    std::string Topic;
    std::string Payload;
    int Qos = 0;
    bool Retain = false;
    bool operator==(const THubOutMessage&) const = default;
};

class THubCoreState;

class THubCore {
public:
    // The store must outlive the core.
    THubCore(THubStore& store, THubOptions options = {});
    ~THubCore();
    THubCore(const THubCore&) = delete;
    THubCore& operator=(const THubCore&) = delete;

    // The topic filters to subscribe to: everything below each pattern of "Topic
    // Prefixes" ("ondrix/+" -> "ondrix/+/#"), so unknown topics are seen and counted.
    std::vector<std::string> SubscriptionFilters() const;

    // Called once before the first message. What the store knows of a site (its complete
    // ranges, its newest reading) is read when the site is first heard from.
    void Start(THubTimeMs nowMs);
    // One message as the broker delivered it. Never throws: bad input is counted, logged
    // once per kind and dropped.
    void OnMessage(std::string_view topic, std::string_view payload, THubTimeMs nowMs);
    // The link to the broker came up (after the subscriptions are made) or was lost.
    // While it is down no backfill is asked for, and requests in flight are given up
    // (their replies may never come) and asked again once it is back.
    void OnBrokerConnected(THubTimeMs nowMs);
    void OnBrokerLost(THubTimeMs nowMs);
    // Flushes the store every FlushIntervalMs or at FlushReadings pending, closes the
    // incidents whose window has passed, sends backfill requests and retries, saves gap
    // state, and every StatusIntervalMs the retained hub status. Returns what to publish.
    std::vector<THubOutMessage> Tick(THubTimeMs nowMs);
    // Lines for the log since the last call (each kind of bad input once, database
    // failures and recoveries, backfill refusals).
    std::vector<std::string> TakeLog();

    // The retained hub status as Tick publishes it.
    std::string StatusJson(THubTimeMs nowMs) const;
    // Ranges known complete and gaps still open for a site (empty when unknown).
    std::vector<THubRange> CompleteRanges(const std::string& prefix) const;
    std::vector<THubRange> OpenGaps(const std::string& prefix) const;
    // Bad input of one kind so far (see HubBadInput.h for the kinds).
    long long BadInputCount(const std::string& kind) const;

private:
    std::unique_ptr<THubCoreState> F;
};
