/*
 * Checks each reading in turn against the previous accepted time stamp: drops out-of-range,
 * repeated and backward readings, and marks the first reading and gaps as new runs.
 */
#include "ReadingGuard.h"

TReadingGuard::TVerdict TReadingGuard::Check(const TReplayReading& reading) {
    // Rejected readings leave FLastMs alone, so the next reading is compared with the last one
    // accepted.
    if (reading.Freq > MaxFreq || reading.Freq < MinFreq) {
        ++FCounts.OutOfRange;
        return TVerdict::Drop;
    }
    TVerdict verdict = TVerdict::Continue;
    if (!FAny) {
        verdict = TVerdict::NewRun;
    } else if (reading.TimeMs == FLastMs) {
        ++FCounts.Repeated;
        return TVerdict::Drop;
    } else if (reading.TimeMs < FLastMs) {
        ++FCounts.Backwards;
        return TVerdict::Drop;
    } else if (reading.TimeMs - FLastMs >= GapMs) {
        ++FCounts.Gaps;
        verdict = TVerdict::NewRun;
    }
    FAny = true;
    FLastMs = reading.TimeMs;
    ++FCounts.Readings;
    return verdict;
}
