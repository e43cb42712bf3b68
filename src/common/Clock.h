#pragma once
// The one clock every timestamp in the cores comes from. Tests and simulated playback
// replace it; the programs use the system clock.
#include "DateTime.h"
#include <cstdint>

class TClock {
public:
    virtual ~TClock() = default;
    virtual TDateTime NowUTC() const = 0;
    virtual TDateTime NowLocal() const = 0;
    // Monotonic milliseconds, for waits and timers.
    virtual int64_t TickMs() const = 0;
};

class TSystemClock : public TClock {
public:
    TDateTime NowUTC() const override;
    TDateTime NowLocal() const override;
    int64_t TickMs() const override;
};

// A clock that moves only when told to. Local time is UTC plus a fixed offset.
class TManualClock : public TClock {
public:
    explicit TManualClock(TDateTime utc = 0, double localOffsetHours = 0)
        : FUtc(utc), FLocalOffsetDays(localOffsetHours / 24.0) {}
    TDateTime NowUTC() const override { return FUtc; }
    TDateTime NowLocal() const override { return FUtc + FLocalOffsetDays; }
    int64_t TickMs() const override { return FTickMs; }

    void SetUTC(TDateTime utc) { FUtc = utc; }
    void AdvanceMs(int64_t ms);

private:
    TDateTime FUtc;
    double FLocalOffsetDays;
    int64_t FTickMs = 0;
};

// The clock in use; the system clock unless replaced. Passing nullptr restores it.
TClock& Clock();
void SetClock(TClock* clock);

// UTC or local time from the clock in use.
TDateTime CurrentTime(bool useUTC);
