/*
 * Tests TPublishQueue, a bounded queue of MQTT messages. Messages leave in arrival order whatever
 * their kind. When the queue is full, readings (QoS 0) are dropped before events (QoS 1), and a
 * message that was taken can be returned to the front.
 */
#include "PublishQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Readings go at most once (QoS 0); events are acknowledged (QoS 1).
TMqttMessage Reading(int n) {
    return {"t/reading", 'r' + std::to_string(n), 0};
}
TMqttMessage Event(int n) {
    return {"t/event", 'e' + std::to_string(n), 1};
}

// Take gives an empty optional once the queue is empty, which ends the loop.
std::vector<std::string> Drain(TPublishQueue& queue) {
    std::vector<std::string> out;
    while (auto q = queue.Take())
        out.push_back(q->Message.Payload);
    return out;
}

} // namespace

TEST(PublishQueue, MessagesComeOutInArrivalOrderAcrossKinds) {
    TPublishQueue queue(10);
    queue.Push(Reading(1));
    queue.Push(Event(1));
    queue.Push(Reading(2));
    // The fourth field marks this message as an event as well, so EventsWaiting counts e1 and a1.
    queue.Push({"t/active", "a1", 1, true});
    queue.Push(Reading(3));
    EXPECT_EQ(queue.Size(), 5u);
    EXPECT_EQ(queue.EventsWaiting(), 2u);
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"r1", "e1", "r2", "a1", "r3"}));
    EXPECT_EQ(queue.Size(), 0u);
}

// Capacity 4 holds r1, e1, r2 and e2; e3 then drops r1 and r3 drops r2, leaving three events and
// r3.
TEST(PublishQueue, WhenFullTheOldestReadingsGoFirst) {
    TPublishQueue queue(4);
    queue.Push(Reading(1));
    queue.Push(Event(1));
    queue.Push(Reading(2));
    queue.Push(Event(2));
    queue.Push(Event(3));   // r1 goes
    queue.Push(Reading(3)); // r2 goes
    EXPECT_EQ(queue.DroppedReadings(), 2u);
    EXPECT_EQ(queue.DroppedEvents(), 0u);
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"e1", "e2", "e3", "r3"}));
}

// With only events queued, a new reading is dropped itself, while each new event pushes out the
// oldest event: e1, then e2.
TEST(PublishQueue, WithOnlyEventsWaitingANewReadingIsDroppedAndANewEventPushesOutTheOldest) {
    TPublishQueue queue(3);
    for (int n = 1; n <= 3; ++n)
        queue.Push(Event(n));
    queue.Push(Reading(1));
    EXPECT_EQ(queue.DroppedReadings(), 1u);
    queue.Push(Event(4));
    queue.Push(Event(5));
    EXPECT_EQ(queue.DroppedEvents(), 2u);
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"e3", "e4", "e5"}));
}

TEST(PublishQueue, AMessageReturnedUnsentIsTakenNextInItsPlace) {
    TPublishQueue queue(10);
    queue.Push(Event(1));
    queue.Push(Reading(1));
    auto first = queue.Take();
    ASSERT_TRUE(first.has_value());
    queue.Push(Event(2));
    // e1 goes ahead of r1 and of e2, even though e2 arrived after e1 was taken.
    queue.Return(std::move(*first));
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"e1", "r1", "e2"}));
}
