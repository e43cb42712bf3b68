#pragma once
// Where the pipeline hands over what it publishes (readings, events, the active-trigger
// text). The receiver queues and sends on a thread of its own: Publish must return at
// once, whatever the state of the network.
#include "DateTime.h"

#include <string>

enum class TPublishKind {
    Reading, // "reading": sent at most once, dropped first when the queue is full
    Event,   // "event": acknowledged delivery
    Active,  // "active": acknowledged delivery, kept by the broker for late subscribers
    Status   // "status": the "clock" object of the retained status (acknowledged, kept)
};

struct TPublishMessage {
    TPublishKind Kind = TPublishKind::Reading;
    std::string Payload; // UTF-8
    TDateTime Time = 0;  // a reading's time, UTC: a loss on the way can name its range
};

// The topic below the prefix for each kind.
const char* PublishTopicName(TPublishKind kind);

class TPublishPort {
public:
    virtual ~TPublishPort() = default;
    virtual void Publish(TPublishMessage&& message) = 0;
};
