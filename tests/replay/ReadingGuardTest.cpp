#include "ReadingGuard.h"

#include <gtest/gtest.h>

using TVerdict = TReadingGuard::TVerdict;

TEST(ReadingGuardTest, EachKindOfBadReadingIsDroppedAndCounted) {
    TInputCounts counts;
    TReadingGuard guard(counts);
    const struct {
        int64_t Ms;
        float Freq;
        TVerdict Expected;
    } steps[] = {
        {1000, 60.0f, TVerdict::NewRun},    // the first reading starts the run
        {1167, 60.0f, TVerdict::Continue},  //
        {1167, 60.0f, TVerdict::Drop},      // repeated
        {1100, 60.0f, TVerdict::Drop},      // backwards
        {1333, 19.99f, TVerdict::Drop},     // below 20 Hz
        {1333, 100.01f, TVerdict::Drop},    // above 100 Hz
        {1333, 20.0f, TVerdict::Continue},  // the limits themselves are readings
        {1500, 100.0f, TVerdict::Continue}, //
        {16499, 60.0f, TVerdict::Continue}, // 14.999 s: no gap yet
        {31499, 60.0f, TVerdict::NewRun},   // 15 s: the watchdog would have restarted
    };
    for (const auto& step : steps)
        EXPECT_EQ(guard.Check({step.Ms, step.Freq, 0}), step.Expected) << step.Ms;
    EXPECT_EQ(counts.Readings, 6);
    EXPECT_EQ(counts.Repeated, 1);
    EXPECT_EQ(counts.Backwards, 1);
    EXPECT_EQ(counts.OutOfRange, 2);
    EXPECT_EQ(counts.Gaps, 1);
}

TEST(ReadingGuardTest, ADroppedReadingDoesNotMoveTheLastTime) {
    TInputCounts counts;
    TReadingGuard guard(counts);
    guard.Check({10000, 60, 0});
    guard.Check({20000, 150, 0}); // out of range, ignored entirely
    EXPECT_EQ(guard.Check({24999, 60, 0}), TVerdict::Continue);
    EXPECT_EQ(guard.Check({24000, 60, 0}), TVerdict::Drop);
    EXPECT_EQ(counts.Backwards, 1);
}
