#pragma once
// Waiting in a simulated run (--clock simulated): nothing sleeps; the manual clock moves
// on and the clock-driven timers that run out on the way fire at their due millisecond.
// A simulated run counts readings, not milliseconds, so every wait lasts at least one
// sample period: played lines are then exactly one sample period apart, and fractions of
// a millisecond are carried over instead of being lost on every wait. The clock jumps
// from one timer's due time to the next, and no wait lasts longer than an hour of
// simulated time (only an absurd "Cycles per sample" asks for more), so a run always
// moves on; a stop request ends a wait at the next timer.
#include "Clock.h"
#include "ClockTimers.h"
#include "MonitorPorts.h"

#include <cstdint>

class TSimulatedWaiter : public TWaiter {
public:
    static constexpr double MaxWaitMs = 3600.0 * 1000.0;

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
