#pragma once
// When the hub writes to the database: every 250 ms, or as soon as 5 000 readings wait,
// whichever comes first. Short enough that a reading is in the database within a second of
// its arrival; long enough that each COPY carries many rows. The tick runs with nothing
// waiting too, so events and site rows, which the count leaves out, never wait longer.
#include <cstddef>
#include <cstdint>

class TFlushSchedule {
public:
    static constexpr int64_t IntervalMs = 250;
    static constexpr std::size_t MaxPending = 5000;

    explicit TFlushSchedule(int64_t nowMs) : FLastMs(nowMs) {}

    bool Due(int64_t nowMs, std::size_t pending) const {
        return pending >= MaxPending || nowMs - FLastMs >= IntervalMs;
    }
    void Flushed(int64_t nowMs) { FLastMs = nowMs; }
    // How long the loop may wait for messages before the next flush falls due.
    int64_t WaitMs(int64_t nowMs) const {
        const int64_t left = FLastMs + IntervalMs - nowMs;
        return left < 0 ? 0 : left;
    }

private:
    int64_t FLastMs;
};
