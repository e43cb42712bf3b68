#pragma once
// What the program drives: the hub's logic (parsing, the sites, backfill, incidents and
// the database behind it), seen from the loop that feeds it. Every call comes from the
// loop's one thread.
#include "HubTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

class THubLogic {
public:
    virtual ~THubLogic() = default;

    virtual void Received(const std::string& topic, std::string_view payload, THubTimeMs nowMs) = 0;
    // The broker link came up (subscriptions sent) or went down: what was published in
    // between was not seen.
    virtual void BrokerConnected(THubTimeMs nowMs) = 0;
    virtual void BrokerLost(THubTimeMs nowMs) = 0;
    // Called every turn of the loop: timers such as backfill requests and incidents.
    virtual void Tick(THubTimeMs nowMs) = 0;
    // Readings waiting for the database.
    virtual std::size_t Pending() const = 0;
    // Writes what waits; a database that fails is the logic's to handle (the rows count as
    // missing and are asked for again), so this does not throw.
    virtual void Flush(THubTimeMs nowMs) = 0;
    // The retained hub status as it is now; online false: the last words at a clean stop.
    virtual std::string StatusJson(bool online) const = 0;
};

// Where the logic's messages go: the broker loop.
class THubOutbox {
public:
    virtual ~THubOutbox() = default;
    // False when the broker is not reachable now; the logic tries again later.
    virtual bool Publish(const std::string& topic, std::string_view payload, int qos,
                         bool retain) = 0;
};
