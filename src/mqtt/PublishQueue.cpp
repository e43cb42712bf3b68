/*
 * Holds outgoing messages in two lanes, with readings (QoS 0) in one and everything else in the
 * other. Each message is stamped with a rising sequence number, and Take merges the lanes back
 * into arrival order by comparing the two fronts. Push and Return share MakeRoomLocked, which
 * frees at most one slot per call. Every public method takes FMutex, so pushing and taking can
 * happen on different threads.
 */
#include "PublishQueue.h"

// A capacity of 0 becomes 1, so the queue can always hold at least one message.
TPublishQueue::TPublishQueue(std::size_t capacity) : FCapacity(capacity < 1 ? 1 : capacity) {}

void TPublishQueue::MakeRoomLocked(const TMqttMessage& incoming, bool& dropIncoming) {
    dropIncoming = false;
    // The count covers both lanes. With capacity 3, readings R1 and R2 plus event E3 make the
    // queue full, so the next Push drops R1 whatever the newcomer is.
    if (FReadings.size() + FOthers.size() < FCapacity)
        return;
    if (!FReadings.empty()) {
        FReadings.pop_front();
        ++FDroppedReadings;
    } else if (incoming.Qos == 0) {
        dropIncoming = true;
        ++FDroppedReadings;
    } else {
        FOthers.pop_front();
        ++FDroppedEvents;
    }
}

void TPublishQueue::Push(TMqttMessage&& message) {
    std::lock_guard lock(FMutex);
    bool dropIncoming = false;
    MakeRoomLocked(message, dropIncoming);
    if (dropIncoming)
        return;
    auto& lane = message.Qos == 0 ? FReadings : FOthers;
    // Sequence numbers start at 1 and are never reused, so within each lane they rise from front
    // to back.
    lane.push_back({FNextSequence++, std::move(message)});
}

std::optional<TPublishQueue::TQueued> TPublishQueue::Take() {
    std::lock_guard lock(FMutex);
    std::deque<TQueued>* lane = nullptr;
    // The lower sequence number goes first. With reading seq 5 and event seq 3 at the fronts, the
    // event comes out first.
    if (!FReadings.empty() &&
        (FOthers.empty() || FReadings.front().Sequence < FOthers.front().Sequence))
        lane = &FReadings;
    else if (!FOthers.empty())
        lane = &FOthers;
    if (!lane)
        return std::nullopt;
    TQueued queued = std::move(lane->front());
    lane->pop_front();
    return queued;
}

void TPublishQueue::Return(TQueued&& queued) {
    std::lock_guard lock(FMutex);
    bool dropIncoming = false;
    // Room is made as for a new message, so a returned reading can be refused when only events are
    // waiting.
    MakeRoomLocked(queued.Message, dropIncoming);
    if (dropIncoming)
        return;
    // It was the oldest of its lane when taken, and everything pushed since is newer.
    auto& lane = queued.Message.Qos == 0 ? FReadings : FOthers;
    // The message keeps its original Sequence, so Take's merge puts it back ahead of anything that
    // arrived later.
    lane.push_front(std::move(queued));
}

std::size_t TPublishQueue::Size() const {
    std::lock_guard lock(FMutex);
    return FReadings.size() + FOthers.size();
}

std::size_t TPublishQueue::EventsWaiting() const {
    std::lock_guard lock(FMutex);
    return FOthers.size();
}

uint64_t TPublishQueue::DroppedReadings() const {
    std::lock_guard lock(FMutex);
    return FDroppedReadings;
}

uint64_t TPublishQueue::DroppedEvents() const {
    std::lock_guard lock(FMutex);
    return FDroppedEvents;
}
