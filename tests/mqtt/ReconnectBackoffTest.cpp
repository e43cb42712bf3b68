/*
 * Tests TReconnectBackoff: after each failure the wait doubles from 1 s up to a cap of 30 s, Due
 * holds from NextAttemptMs on, and Connected starts over. Failed and Connected return whether the
 * change is worth reporting.
 */
#include "ReconnectBackoff.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ReconnectBackoff, WaitStartsAtOneSecondAndDoublesToThirty) {
    TReconnectBackoff backoff;
    EXPECT_TRUE(backoff.Due(0));
    std::vector<int64_t> waits;
    int64_t now = 0;
    for (int i = 0; i < 8; ++i) {
        backoff.Failed("refused", now);
        waits.push_back(backoff.NextAttemptMs() - now);
        EXPECT_FALSE(backoff.Due(backoff.NextAttemptMs() - 1));
        now = backoff.NextAttemptMs();
        EXPECT_TRUE(backoff.Due(now));
    }
    // Doubling 16 s would give 32 s, so the cap holds at 30 s.
    EXPECT_EQ(waits, (std::vector<int64_t>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
    backoff.Connected();
    backoff.Failed("refused", now);
    EXPECT_EQ(backoff.NextAttemptMs() - now, 1000); // a new outage starts over
}

// A failure is reported only when its kind differs from the previous one, and Connected only after
// a failure.
TEST(ReconnectBackoff, FirstFailureOfAKindAndEachRecoveryAreReported) {
    TReconnectBackoff backoff;
    EXPECT_FALSE(backoff.Connected()); // a first connection is no recovery
    EXPECT_TRUE(backoff.Failed("connection lost", 0));
    EXPECT_TRUE(backoff.Failed("refused", 1000));
    EXPECT_FALSE(backoff.Failed("refused", 3000));
    EXPECT_FALSE(backoff.Failed("refused", 7000));
    EXPECT_TRUE(backoff.Failed("not authorised", 15000));
    EXPECT_TRUE(backoff.Connected());
    EXPECT_FALSE(backoff.Connected());
    EXPECT_TRUE(backoff.Failed("refused", 20000)); // after a recovery, reported again
}
