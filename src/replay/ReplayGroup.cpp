#include "ReplayGroup.h"
#include "ReadingGuard.h"

bool TReplayGroup::AcrossGap(int64_t ms) const {
    const int64_t due = FTimers.NextDueMs();
    return due <= ms && ms - due >= TReadingGuard::GapMs;
}

void TReplayGroup::AdvanceClockTo(int64_t ms, bool acrossGap) {
    if (acrossGap) {
        // Before the first reading and across a gap, the periodic timers (the link's
        // clock, no-data and watchdog timers) would run out over and over with no reading
        // to act on: like timers after a stall, each fires once, and the one-shot delay
        // timers, which only stop themselves, fire on the way.
        FClock.SetMs(ms);
        FTimers.Poll();
        return;
    }
    // Timers fire at their own due millisecond, so a handler sees the time it ran out at.
    for (int64_t due = FTimers.NextDueMs(); due <= ms; due = FTimers.NextDueMs()) {
        FClock.SetMs(due);
        FTimers.Poll();
    }
    FClock.SetMs(ms);
}

void TReplayGroup::Feed(const TFedReading& fed) {
    AdvanceClockTo(fed.Reading.TimeMs, fed.AcrossGap);
    for (TReplayPipeline* pipeline : FPipelines)
        pipeline->Process(fed.Reading, fed.NewRun);
}

TGroupClockInUse::TGroupClockInUse(TReplayGroup& group) {
    SetThreadClock(&group.Clock());
}

TGroupClockInUse::~TGroupClockInUse() {
    SetThreadClock(nullptr);
}
