/*
 * Checks THubRangeSet, a sorted set of half-open time ranges. Add merges overlapping or touching
 * ranges, Remove cuts and splits them, Missing lists the parts of a query range that no range
 * covers, and Contains tests one point.
 */
#include "RangeSet.h"

#include <gtest/gtest.h>

namespace {

using TRanges = std::vector<THubRange>;

TEST(RangeSetTest, AddMergesOverlappingAndTouchingRanges) {
    THubRangeSet set;
    set.Add({10, 20});
    set.Add({30, 40});
    set.Add({50, 60});
    EXPECT_EQ(set.Ranges(), (TRanges{{10, 20}, {30, 40}, {50, 60}}));
    set.Add({20, 30}); // touches both neighbours
    EXPECT_EQ(set.Ranges(), (TRanges{{10, 40}, {50, 60}}));
    // The range from 5 to 55 swallows the range from 10 to 40 and overlaps the one from 50 to 60,
    // so all of them merge into one.
    set.Add({5, 55});
    EXPECT_EQ(set.Ranges(), (TRanges{{5, 60}}));
    set.Add({70, 70}); // empty
    set.Add({80, 75}); // reversed
    EXPECT_EQ(set.Ranges(), (TRanges{{5, 60}}));
    // This range ends before 5, so it stays separate and is kept in front.
    set.Add({0, 1});
    EXPECT_EQ(set.Ranges(), (TRanges{{0, 1}, {5, 60}}));
}

TEST(RangeSetTest, RemoveCutsAndSplits) {
    THubRangeSet set(TRanges{{0, 100}, {200, 300}});
    set.Remove({50, 60});
    EXPECT_EQ(set.Ranges(), (TRanges{{0, 50}, {60, 100}, {200, 300}}));
    // This cut trims the range from 60 to 100 down to end at 90, drops the start of the range from
    // 200 to 300 so it begins at 250, and leaves nothing between them.
    set.Remove({90, 250});
    EXPECT_EQ(set.Ranges(), (TRanges{{0, 50}, {60, 90}, {250, 300}}));
    set.Remove({-10, 1000});
    EXPECT_TRUE(set.Empty());
}

TEST(RangeSetTest, MissingAndContains) {
    const THubRangeSet set(TRanges{{10, 20}, {30, 40}});
    EXPECT_EQ(set.Missing({0, 50}), (TRanges{{0, 10}, {20, 30}, {40, 50}}));
    // A query that lies inside one range has nothing missing.
    EXPECT_EQ(set.Missing({12, 18}), TRanges{});
    EXPECT_EQ(set.Missing({15, 35}), (TRanges{{20, 30}}));
    EXPECT_EQ(set.Missing({40, 45}), (TRanges{{40, 45}}));
    EXPECT_TRUE(set.Contains(10));
    EXPECT_TRUE(set.Contains(19));
    // Ranges are half-open, so 20, the end of the first range, is not contained.
    EXPECT_FALSE(set.Contains(20));
    EXPECT_FALSE(set.Contains(9));
    EXPECT_FALSE(set.Contains(45));
}

} // namespace
