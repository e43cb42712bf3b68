#pragma once
// The time of a simulated run (--clock simulated): a manual clock that is the clock in use
// while this object lives, timers that run out on it, and a waiter that moves it on
// instead of sleeping. Build it before the monitor assembly and hand the assembly its
// timers and waiter; once the settings are read, FollowSettings.
#include "Clock.h"
#include "ClockTimers.h"
#include "DateTime.h"
#include "MonitorSettings.h"
#include "SimulatedWaiter.h"

class TSimulatedTime {
public:
    explicit TSimulatedTime(TDateTime startUtc);
    ~TSimulatedTime();
    TSimulatedTime(const TSimulatedTime&) = delete;
    TSimulatedTime& operator=(const TSimulatedTime&) = delete;

    TTimerFactory& Timers() { return FTimers; }
    TWaiter& Waiter() { return FWaiter; }
    TManualClock& Clock() { return FClock; }

    // Every wait lasts at least one sample period of these settings.
    void FollowSettings(const TMonitorSettings& settings);

private:
    TManualClock FClock;
    TClockTimers FTimers;
    TSimulatedWaiter FWaiter;
};
