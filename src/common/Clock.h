#pragma once
// The one clock every timestamp in the cores comes from. Tests and simulated playback
// replace it; the programs use the system clock.
#include "DateTime.h"
#include <cstdint>
#include <optional>

class TClock {
public:
    virtual ~TClock() = default;
    virtual TDateTime NowUTC() const = 0;
    virtual TDateTime NowLocal() const = 0;
    // Monotonic milliseconds, for waits and timers.
    virtual int64_t TickMs() const = 0;
    // The same two clocks in microseconds: UTC since the Unix epoch, and the monotonic
    // clock, which no setting of the time moves. Their difference changes only when the
    // wall clock is stepped.
    virtual int64_t UtcUs() const;
    virtual int64_t MonotonicUs() const { return TickMs() * 1000; }
    // The one offset of local time from UTC that this clock keeps, in ms; none when local
    // time follows the system's time zone, whose offset changes over the year.
    virtual std::optional<int64_t> FixedUtcOffsetMs() const { return std::nullopt; }
};

class TSystemClock : public TClock {
public:
    TDateTime NowUTC() const override;
    TDateTime NowLocal() const override;
    int64_t TickMs() const override;
    int64_t UtcUs() const override;
    int64_t MonotonicUs() const override;
};

// A clock that moves only when told to. Local time is UTC plus a fixed offset.
class TManualClock : public TClock {
public:
    explicit TManualClock(TDateTime utc = 0, double localOffsetHours = 0);
    TDateTime NowUTC() const override;
    TDateTime NowLocal() const override;
    int64_t TickMs() const override { return FTickMs; }
    std::optional<int64_t> FixedUtcOffsetMs() const override { return FLocalOffsetMs; }

    void SetUTC(TDateTime utc);
    // Moves both the calendar time and the tick count on; whole milliseconds keep
    // long simulated runs free of rounding drift.
    void AdvanceMs(int64_t ms);

private:
    int64_t FUtcMs; // milliseconds since 1899-12-30
    int64_t FLocalOffsetMs;
    int64_t FTickMs = 0;
};

// The clock in use; the system clock unless replaced. Passing nullptr restores it.
TClock& Clock();
void SetClock(TClock* clock);
// The clock of the calling thread alone, before the one SetClock sets: for threads that
// each follow a time of their own. Passing nullptr ends it.
void SetThreadClock(TClock* clock);

// UTC or local time from the clock in use.
TDateTime CurrentTime(bool useUTC);
