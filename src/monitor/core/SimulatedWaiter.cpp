#include "SimulatedWaiter.h"

#include <algorithm>
#include <cmath>

TSimulatedWaiter::TSimulatedWaiter(TManualClock& clock, TClockTimers& timers, double samplePeriodMs)
    : FClock(clock), FTimers(timers), FSamplePeriodMs(samplePeriodMs) {}

void TSimulatedWaiter::WaitWithMessages(unsigned milliseconds) {
    FWaitedMs += std::min(std::max(static_cast<double>(milliseconds), FSamplePeriodMs), MaxWaitMs);
    const int64_t wholeMs = std::llround(FWaitedMs) - FAdvancedMs;
    FAdvancedMs += wholeMs;
    // From due time to due time, so a timer that runs out inside the wait fires then and
    // sees the clock at its own due time, as it would in a live run.
    const int64_t end = FClock.TickMs() + wholeMs;
    while (FClock.TickMs() < end && !StopRequested()) {
        const int64_t now = FClock.TickMs();
        const int64_t next = std::clamp(FTimers.NextDueMs(), now + 1, end);
        FClock.AdvanceMs(next - now);
        FTimers.Poll();
    }
}
