#pragma once
// The messages waiting for the broker, bounded. When full, a reading (QoS 0) makes room
// first (the oldest one goes, or the newcomer when it is a reading and no reading waits),
// then the oldest event (QoS 1); every message dropped is counted by kind. Messages come
// out in the order they went in. Safe to use from two threads: the program pushes, the
// client's thread takes.
#include "MqttMessage.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

class TPublishQueue {
public:
    explicit TPublishQueue(std::size_t capacity);

    struct TQueued {
        uint64_t Sequence;
        TMqttMessage Message;
    };

    void Push(TMqttMessage&& message);
    // The oldest message, if any.
    std::optional<TQueued> Take();
    // Puts a message that was taken but could not be sent back in its place (it may be
    // dropped at once when the queue filled up meanwhile).
    void Return(TQueued&& queued);

    std::size_t Size() const;
    // Messages other than readings waiting.
    std::size_t EventsWaiting() const;
    uint64_t DroppedReadings() const;
    uint64_t DroppedEvents() const;

private:
    void MakeRoomLocked(const TMqttMessage& incoming, bool& dropIncoming);

    const std::size_t FCapacity;
    mutable std::mutex FMutex;
    // Two lanes so that the oldest reading can go without a search; the sequence numbers
    // merge them back into arrival order.
    std::deque<TQueued> FReadings;
    std::deque<TQueued> FOthers;
    uint64_t FNextSequence = 1;
    uint64_t FDroppedReadings = 0;
    uint64_t FDroppedEvents = 0;
};
