#pragma once
// A live view's client that does not take what it is sent falls behind; after MaxBehindMs
// of data waiting (or more than MaxBytes of it) it is let go, so one slow browser can
// neither grow the monitor's memory nor hold up the others.
#include <cstdint>

class TClientBacklog {
public:
    static constexpr int64_t MaxBehindMs = 5000;
    static constexpr int64_t MaxBytes = 4 << 20;

    // bytesWaiting: what the client's connection still holds unsent, at nowMs. True when
    // the client is to be disconnected.
    bool TooFarBehind(int64_t bytesWaiting, int64_t nowMs);
    int64_t BehindSinceMs() const { return FBehindSinceMs; }

private:
    int64_t FBehindSinceMs = -1; // -1: nothing waiting
};
