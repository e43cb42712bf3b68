#include "SimulatedWaiter.h"

#include <algorithm>
#include <cmath>

TSimulatedWaiter::TSimulatedWaiter(TManualClock& clock, TClockTimers& timers, double samplePeriodMs)
    : FClock(clock), FTimers(timers), FSamplePeriodMs(samplePeriodMs) {}

void TSimulatedWaiter::WaitWithMessages(unsigned milliseconds) {
    FWaitedMs += std::max(static_cast<double>(milliseconds), FSamplePeriodMs);
    const int64_t wholeMs = std::llround(FWaitedMs) - FAdvancedMs;
    FAdvancedMs += wholeMs;
    // One millisecond at a time, so a timer that runs out inside the wait fires then and
    // sees the clock at its own due time, as it would in a live run.
    for (int64_t ms = 0; ms < wholeMs; ++ms) {
        FClock.AdvanceMs(1);
        FTimers.Poll();
    }
}
