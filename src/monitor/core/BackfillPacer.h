#pragma once
// Keeps a backfill at or below a rate of readings per second. A batch may go when the
// previous ones have had their time; time spent waiting for anything else (a slow broker)
// earns no credit, so the rate holds after a stall too, with no burst to catch up.
#include <cstdint>

class TBackfillPacer {
public:
    // ratePerSecond below 1 counts as 1.
    explicit TBackfillPacer(int32_t ratePerSecond);

    // How long from nowMs (any monotonic ms) until the next batch may go; 0: now.
    int64_t WaitMs(int64_t nowMs) const;
    // A batch of count readings went at nowMs.
    void Sent(int64_t nowMs, int64_t count);

private:
    const int64_t FRate;
    bool FStarted = false;
    int64_t FNextUs = 0; // when the next batch may go, in µs of the caller's clock
};
