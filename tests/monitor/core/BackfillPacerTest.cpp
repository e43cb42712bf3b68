// The backfill's pace on a clock the test moves: the rate holds over a run, and a stall
// earns no burst afterwards.
#include "BackfillPacer.h"

#include <gtest/gtest.h>

namespace {

// Sends count readings in batches of batch on a clock that only moves by the pacer's
// waits; returns when the last batch went.
int64_t SendAll(TBackfillPacer& pacer, int64_t& now, int64_t count, int64_t batch) {
    int64_t last = now;
    for (int64_t sent = 0; sent < count; sent += batch) {
        now += pacer.WaitMs(now);
        EXPECT_EQ(pacer.WaitMs(now), 0);
        pacer.Sent(now, std::min(batch, count - sent));
        last = now;
    }
    return last;
}

} // namespace

TEST(BackfillPacer, ReadingsGoNoFasterThanTheRate) {
    struct TCase {
        int32_t Rate;
        int64_t Count, Batch, LastBatchAtMs;
    } cases[] = {
        {2000, 10000, 500, 4750}, // the first batch at once, then one per 250 ms
        {1000, 1500, 500, 1000},  {300, 1000, 500, 1667}, // 500 readings take 1666.67 ms
        {100000, 5000, 500, 45},                          // fast: 5 ms a batch
        {0, 3, 1, 2000},                                  // below 1 counts as 1
    };
    for (const TCase& c : cases) {
        TBackfillPacer pacer(c.Rate);
        int64_t now = 1000000;
        EXPECT_EQ(SendAll(pacer, now, c.Count, c.Batch) - 1000000, c.LastBatchAtMs) << c.Rate;
    }
}

TEST(BackfillPacer, AStallEarnsNoBurst) {
    TBackfillPacer pacer(2000);
    int64_t now = 0;
    pacer.Sent(now, 500);
    EXPECT_EQ(pacer.WaitMs(now), 250);
    EXPECT_EQ(pacer.WaitMs(now + 100), 150);
    // Held up for ten seconds (a broker away): the next batch goes at once, the one after
    // a full batch's time later, not at once as though the ten seconds were owed.
    now += 10000;
    EXPECT_EQ(pacer.WaitMs(now), 0);
    pacer.Sent(now, 500);
    EXPECT_EQ(pacer.WaitMs(now), 250);
}
