/*
 * Checks the two delta window helpers against reference rules. SumAges must add the history
 * entries from one age to another exactly as double arithmetic rounded to single after each step.
 * TDeltaWindows::Clamped must leave sane lengths alone and bring out-of-range ones into bounds.
 */
#include "DeltaWindows.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The rounding rule: each partial sum computed in double and stored as single.
float ReferenceSum(const THistory<float>& h, int64_t first, int64_t last) {
    float sum = 0;
    for (int64_t age = first; age <= last; ++age)
        sum = static_cast<float>(static_cast<double>(sum) +
                                 static_cast<double>(h[static_cast<std::size_t>(age)]));
    return sum;
}

TEST(DeltaWindows, SumMatchesDoubleArithmeticRoundedAfterEachAddition) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> grid(59.9f, 60.1f);
    std::uniform_real_distribution<float> wild(-1e6f, 1e6f);
    THistory<float> h;
    h.Resize(500);
    for (int round = 0; round < 200; ++round) {
        for (std::size_t age = 0; age < h.Size(); ++age)
            h[age] = round % 2 ? grid(rng) : wild(rng) * (age % 3 ? 1e-6f : 1.0f);
        for (int64_t last : {0, 17, 98, 499})
            ASSERT_EQ(SumAges(h, 0, last), ReferenceSum(h, 0, last)) << round << " " << last;
    }
    // A first age after the last is an empty range, which sums to zero.
    EXPECT_EQ(SumAges(h, 5, 4), 0.0f);
}

TEST(DeltaWindows, SaneLengthsPassUnchanged) {
    const TDeltaWindows w = TDeltaWindows::Clamped(18, 51, 30, 300);
    EXPECT_EQ(w.T1, 18);
    EXPECT_EQ(w.T2, 51);
    EXPECT_EQ(w.T3, 30);
    // 900 is cut to the history length 300, -2 is raised to 1 and -7 is raised to 0.
    const TDeltaWindows bad = TDeltaWindows::Clamped(900, -2, -7, 300);
    EXPECT_EQ(bad.T1, 300);
    EXPECT_EQ(bad.T2, 1);
    EXPECT_EQ(bad.T3, 0);
}

} // namespace
