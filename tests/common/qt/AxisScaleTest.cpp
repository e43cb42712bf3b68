/*
 * Checks the chart scale arithmetic. NiceStep rounds a rough step up to a round value, ValueTicks
 * and ValueTickLabel place and print value ticks at multiples of a step, and TimeStepSeconds and
 * TimeTicks do the same for a time axis held in TDateTime days. DrawableRange and CentredSpan turn
 * data bounds into a usable range. Unusable input gives a step of 1 or an empty tick list instead
 * of an error.
 */
#include "AxisScale.h"

#include "DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AxisScaleTest, NiceStepRoundsUpToOneTwoFive) {
    struct {
        double rough, expected;
    } cases[] = {{0.0175, 0.02}, {0.01, 0.01}, {0.011, 0.02},   {0.3, 0.5},     {3.0, 5.0},
                 {5.01, 10.0},   {7.0, 10.0},  {0.0021, 0.005}, {150.0, 200.0}, {1.0, 1.0},
                 {0.0, 1.0},     {-2.0, 1.0},  {NAN, 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NiceStep(c.rough), c.expected) << "rough " << c.rough;
}

// 59.93 is not a multiple of 0.02, so the first tick is 59.94; from there to 60.06 at 0.02 apart
// gives 7 ticks.
TEST(AxisScaleTest, ValueTicksAreMultiplesInsideTheRange) {
    // The fixed frequency axis of the default settings: 60 Hz +/- 70 mHz.
    const auto ticks = ValueTicks(59.93, 60.07, 0.02);
    ASSERT_EQ(ticks.size(), 7u);
    EXPECT_NEAR(ticks.front(), 59.94, 1e-9);
    EXPECT_NEAR(ticks.back(), 60.06, 1e-9);
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i] - ticks[i - 1], 0.02, 1e-9);
}

TEST(AxisScaleTest, ValueTicksKeepEndsThatLieOnTheStep) {
    // Both ends are multiples of 5, so both are kept: 105 to 125 gives 5 ticks.
    const auto ticks = ValueTicks(105, 125, 5);
    EXPECT_EQ(ticks, (std::vector<double>{105, 110, 115, 120, 125}));
    // Zero prints as zero, never as a tiny negative number.
    const auto around = ValueTicks(-0.3, 0.3, 0.1);
    ASSERT_EQ(around.size(), 7u);
    // An exact comparison: the middle tick must be 0.0 itself, not a value near it.
    EXPECT_EQ(around[3], 0.0);
}

TEST(AxisScaleTest, ValueTicksRefuseUnusableInput) {
    EXPECT_TRUE(ValueTicks(1, 0, 0.1).empty());
    EXPECT_TRUE(ValueTicks(0, 1, 0).empty());
    EXPECT_TRUE(ValueTicks(0, 1, -1).empty());
    // 1e9 divided by 1e-9 would be 1e18 ticks.
    EXPECT_TRUE(ValueTicks(0, 1e9, 1e-9).empty()); // far too many to draw
}

// The number of decimal places follows the step: 0.02 gives two, so 60 prints as "60.00"; 5 gives
// none; 0.0005 gives four.
TEST(AxisScaleTest, LabelsShowJustTheDigitsTheStepNeeds) {
    struct {
        double value, step;
        const char* expected;
    } cases[] = {{59.94, 0.02, "59.94"}, {60, 0.02, "60.00"},        {115, 5, "115"},
                 {117.5, 2.5, "117.5"},  {0.0035, 0.0005, "0.0035"}, {-0.1, 0.1, "-0.1"},
                 {120, 20, "120"}};
    for (const auto& c : cases)
        EXPECT_EQ(ValueTickLabel(c.value, c.step), c.expected) << c.value << " / " << c.step;
}

// For example, 50 s with at most 8 labels needs at least 6.25 s between them, and the step becomes
// 10; 600 s over 8 needs 75 s and becomes 120. A maxTicks of 0 gives 60.
TEST(AxisScaleTest, TimeStepKeepsLabelsApart) {
    struct {
        double span;
        int maxTicks;
        double expected;
    } cases[] = {{50, 8, 10},    {50, 10, 5}, {50, 50, 1},           {600, 8, 120},
                 {3600, 6, 600}, {50, 0, 60}, {86400 * 3, 2, 172800}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TimeStepSeconds(c.span, c.maxTicks), c.expected)
            << c.span << " s, " << c.maxTicks << " ticks";
}

TEST(AxisScaleTest, TimeTicksLandOnWholeSecondsOfTheClock) {
    const TDateTime start = EncodeDateTime({2026, 12, 14, 10, 0, 3, 250});
    // Dividing by SecondsPerDay turns seconds into the days a TDateTime counts in.
    const TDateTime end = start + 50 / SecondsPerDay;
    // The range runs from 10:00:03.250 to 10:00:53.250, so the whole multiples of 10 s inside it
    // are 10:00:10 to 10:00:50.
    const auto ticks = TimeTicks(start, end, 10);
    ASSERT_EQ(ticks.size(), 5u);
    const char* expected[] = {"10:00:10", "10:00:20", "10:00:30", "10:00:40", "10:00:50"};
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(TimeTickLabel(ticks[i]), expected[i]);
        EXPECT_GE(ticks[i], start);
        EXPECT_LE(ticks[i], end);
    }
}

TEST(AxisScaleTest, TimeTicksAcrossMidnightAndOnTheEnds) {
    const TDateTime midnight = EncodeDate(2026, 12, 15);
    // The range is one minute either side of midnight with a 60 s step. The labels show only the
    // time of day, so the change of day does not appear in them.
    const auto ticks = TimeTicks(midnight - 60 / SecondsPerDay, midnight + 60 / SecondsPerDay, 60);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(TimeTickLabel(ticks[0]), "23:59:00");
    EXPECT_EQ(TimeTickLabel(ticks[1]), "00:00:00");
    EXPECT_EQ(TimeTickLabel(ticks[2]), "00:01:00");
    // A reversed range, or a half-second step, gives no ticks.
    EXPECT_TRUE(TimeTicks(midnight, midnight - 1, 10).empty());
    EXPECT_TRUE(TimeTicks(midnight, midnight + 1, 0.5).empty());
}

TEST(AxisScaleTest, DrawableRangeOpensAFlatLine) {
    // Equal bounds are widened around the value so the axis has height. A NaN bound still yields
    // Min below Max.
    const TAxisRange flat = DrawableRange(60, 60);
    EXPECT_LT(flat.Min, 60);
    EXPECT_GT(flat.Max, 60);
    EXPECT_DOUBLE_EQ((flat.Min + flat.Max) / 2, 60);
    const TAxisRange zero = DrawableRange(0, 0);
    EXPECT_LT(zero.Min, zero.Max);
    const TAxisRange normal = DrawableRange(59.9, 60.1);
    EXPECT_DOUBLE_EQ(normal.Min, 59.9);
    EXPECT_DOUBLE_EQ(normal.Max, 60.1);
    const TAxisRange broken = DrawableRange(NAN, 1);
    EXPECT_LT(broken.Min, broken.Max);
}

TEST(AxisScaleTest, CentredSpanKeepsTheMiddle) {
    // A span of 20 centred on the middle of 118 and 122, which is 120, gives 110 to 130.
    const TAxisRange r = CentredSpan(118, 122, 20);
    EXPECT_DOUBLE_EQ(r.Min, 110);
    EXPECT_DOUBLE_EQ(r.Max, 130);
}
