#pragma once
// One message for the broker. QoS 0 messages are the readings: sent at most once, the
// first to go when the queue is full, and counted as possibly lost when the connection
// dies before a round trip confirmed them. QoS 1 messages are acknowledged, and the
// library sends them again after a reconnect.
#include <cstdint>
#include <limits>
#include <string>

struct TMqttMessage {
    static constexpr int64_t NoTime = std::numeric_limits<int64_t>::min();

    std::string Topic;
    std::string Payload; // UTF-8
    int Qos = 0;         // 0 or 1
    bool Retain = false;
    // A reading's time, ms since 1970-01-01 UTC, so a possible loss can name its range.
    int64_t ReadingUtcMs = NoTime;
};
