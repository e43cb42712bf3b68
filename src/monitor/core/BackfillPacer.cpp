/*
 * Computes, in microseconds, when the next batch may go.
 */
#include "BackfillPacer.h"

#include <algorithm>

TBackfillPacer::TBackfillPacer(int32_t ratePerSecond)
    : FRate(std::max<int32_t>(ratePerSecond, 1)) {}

int64_t TBackfillPacer::WaitMs(int64_t nowMs) const {
    if (!FStarted)
        return 0;
    const int64_t waitUs = FNextUs - nowMs * 1000;
    return waitUs <= 0 ? 0 : (waitUs + 999) / 1000;
}

void TBackfillPacer::Sent(int64_t nowMs, int64_t count) {
    const int64_t nowUs = nowMs * 1000;
    // For example, 500 readings at 2000/s put the next slot 250000 µs past the later of now and
    // the old slot.
    FNextUs = (FStarted ? std::max(FNextUs, nowUs) : nowUs) + count * 1000000 / FRate;
    FStarted = true;
}
