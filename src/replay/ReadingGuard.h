#pragma once
// The rules every reading passes before it reaches the pipelines, whatever its source:
//  - a frequency outside 20..100 Hz is dropped (the pipeline would refuse it as bad data);
//  - a time stamp equal to the previous reading's is dropped as a repeat (most often a
//    line written twice), an earlier one is dropped as going backwards: the clock the delay
//    timers run on cannot go back, and a reading out of order would put the histories out
//    of order too;
//  - a step of 15 s or more since the previous reading is a gap: the monitor's watchdog
//    would have restarted the link there, so the reading starts a new run as going online
//    does, and no trigger window spans the gap.
// Each case is counted for the summary.
#include "ReplayReading.h"

#include <cstdint>

struct TInputCounts {
    int64_t Files = 0;           // files read
    int64_t UnreadableFiles = 0; // files that could not be read (reported, then skipped)
    int64_t Readings = 0;        // readings handed to the pipelines
    int64_t BadLines = 0;        // lines that do not parse; blank lines are not counted
    int64_t OutOfRange = 0;
    int64_t Repeated = 0;
    int64_t Backwards = 0;
    int64_t Gaps = 0;
};

class TReadingGuard {
public:
    static constexpr int64_t GapMs = 15000; // the monitor's watchdog period
    static constexpr float MinFreq = 20, MaxFreq = 100;

    enum class TVerdict { Drop, Continue, NewRun };

    explicit TReadingGuard(TInputCounts& counts) : FCounts(counts) {}

    // The first reading, and the first after a gap, start a new run.
    TVerdict Check(const TReplayReading& reading);

private:
    TInputCounts& FCounts;
    bool FAny = false;
    int64_t FLastMs = 0;
};
