#pragma once
// Waiting in a simulated run (--clock simulated): nothing sleeps; the manual clock moves
// on and the clock-driven timers that run out on the way fire at their due millisecond.
// A simulated run counts readings, not milliseconds, so every wait lasts at least one
// sample period: played lines are then exactly one sample period apart, and fractions of
// a millisecond are carried over instead of being lost on every wait.
#include "Clock.h"
#include "ClockTimers.h"
#include "MonitorPorts.h"

#include <cstdint>

class TSimulatedWaiter : public TWaiter {
public:
    TSimulatedWaiter(TManualClock& clock, TClockTimers& timers, double samplePeriodMs);

    // The settings may only be known once the waiter exists (the monitor assembly needs
    // its waiter before it reads them): the shortest wait from the next one on.
    void SetSamplePeriodMs(double samplePeriodMs) { FSamplePeriodMs = samplePeriodMs; }

    void WaitWithMessages(unsigned milliseconds) override;
    void ProcessMessages() override { FTimers.Poll(); }

private:
    TManualClock& FClock;
    TClockTimers& FTimers;
    double FSamplePeriodMs;
    // All waits summed exactly, and the whole milliseconds the clock was moved for them.
    double FWaitedMs = 0;
    int64_t FAdvancedMs = 0;
};
