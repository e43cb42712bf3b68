#pragma once
// Pipelines that share a clock and its timers: all of a replay's settings combinations,
// or a share of them that the threads of a sweep take turns to feed. Every pipeline sees
// the same clock times and timer firings in a group of its own as in a group with others.
#include "ClockTimers.h"
#include "ReplayClock.h"
#include "ReplayPipeline.h"

#include <cstdint>
#include <vector>

// A reading that passed the guard, with what the guard and the whole replay made of it.
struct TFedReading {
    TReplayReading Reading;
    bool NewRun = false;
    // The replay's earliest timer is a gap or more before the reading: every timer due
    // fires once at the reading's time (see AdvanceClockTo). Only a new run can start so.
    bool AcrossGap = false;
};

class TReplayGroup {
public:
    TClockTimers& Timers() { return FTimers; }
    TReplayClock& Clock() { return FClock; }
    void Add(TReplayPipeline& pipeline) { FPipelines.push_back(&pipeline); }

    // The clock to the reading's time, then the reading through every pipeline. The
    // group's clock must be the calling thread's (SetThreadClock).
    void Feed(const TFedReading& fed);
    // What AcrossGap says for a reading at ms as far as this group's timers go.
    bool AcrossGap(int64_t ms) const;

private:
    void AdvanceClockTo(int64_t ms, bool acrossGap);

    TReplayClock FClock;
    TClockTimers FTimers;
    std::vector<TReplayPipeline*> FPipelines;
};

// Makes a group's clock the calling thread's for as long as it lives.
class TGroupClockInUse {
public:
    explicit TGroupClockInUse(TReplayGroup& group);
    ~TGroupClockInUse();
    TGroupClockInUse(const TGroupClockInUse&) = delete;
    TGroupClockInUse& operator=(const TGroupClockInUse&) = delete;
};
