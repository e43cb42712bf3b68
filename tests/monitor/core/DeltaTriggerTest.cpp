#include "TriggerFixture.h"

#include <functional>

namespace {

class DeltaTrigger : public TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        // Keep the others quiet; this suite drives the delta trigger alone.
        FSettings.FOverThreshold = 1000;
        FSettings.FUnderThreshold = 0;
        FSettings.FVtDfdtThreshold = 1e6f;
    }
    // Sets every history entry from its age, then runs the delta trigger after ms.
    float Check(const std::function<float(int)>& byAge, int64_t ms = 167) {
        Wait(ms);
        for (std::size_t age = 0; age < FFreq.Size(); ++age)
            FFreq[age] = byAge(static_cast<int>(age));
        return FBank->CheckDeltaTrigger();
    }
    // The newer window (ages 0..17 with the defaults) at newer, the dead band from age 18
    // at band, the rest at 60.
    float Step(float newer, float band = 60.0f, int64_t ms = 167) {
        return Check([&](int age) { return age < 18 ? newer : age < 48 ? band : 60.0f; }, ms);
    }
};

// Threshold 0.5 and hysteresis 0.25 make every D below exact in single precision.
TEST_F(DeltaTrigger, PicksUpStrictlyAboveAndResetsStrictlyBelowTheBound) {
    FSettings.FDeltaTrig1Threshold = 0.5f;
    FSettings.FDeltaTrig1Hysteresis = 0.25f;
    const struct {
        float Newer, D;
        bool Active;
    } steps[] = {{60.5f, 0.5f, false},  {59.5f, -0.5f, false},  {60.5078125f, 0.5078125f, true},
                 {60.25f, 0.25f, true}, {59.75f, -0.25f, true}, {60.125f, 0.125f, false}};
    for (const auto& s : steps) {
        EXPECT_FLOAT_EQ(Step(s.Newer), s.D) << s.Newer;
        EXPECT_EQ(FBank->DeltaTrigger().Triggered(), s.Active) << s.Newer;
        EXPECT_EQ(FView.IsRed(TReadout::DeltaOut), s.Active) << s.Newer;
    }
}

TEST_F(DeltaTrigger, LongEventIsRecordedWithItsSlope) {
    Step(60.05f, 60.05f, 0); // slope (60.05 - 60) / 5 s
    EXPECT_EQ(FView.TriggerText(), "Delta+");
    EXPECT_EQ(FSound.Played.size(), 1u);
    Step(60.05f, 60.05f, 2000);
    Step(60.0f, 60.0f, 1000);
    EXPECT_FALSE(FBank->DeltaTrigger().Triggered());
    EXPECT_EQ(FView.TriggerText(), "No active triggers");
    EXPECT_EQ(TriggerLines(),
              std::vector<std::string>{"03/15/25,14:02:11,14:02:14,0.050,0.0100,Delta +"});
    ASSERT_EQ(FView.Rows.size(), 1u);
    EXPECT_EQ(FView.Rows[0][5], "Delta +");
    EXPECT_FLOAT_EQ(FBank->DeltaTrigger().MaxValue(), 0);
    EXPECT_FLOAT_EQ(FBank->DeltaTrigger().MaxSlope(), 0);
}

TEST_F(DeltaTrigger, EventShorterThanTheDelayIsShownButNotRecorded) {
    Step(59.95f, 59.95f, 0);
    EXPECT_EQ(FView.TriggerText(), "Delta-");
    EXPECT_TRUE(FView.IsRed(TReadout::DeltaOut));
    Step(60.0f, 60.0f, 2900);
    EXPECT_FALSE(FView.IsRed(TReadout::DeltaOut));
    EXPECT_TRUE(FView.Rows.empty());
    EXPECT_TRUE(TriggerLines().empty());
}

// The recorded slope must be strictly above the minimum slope: (60.25 - 60) / 5 s is
// exactly 0.05f.
TEST_F(DeltaTrigger, MinimumSlopeDecidesTheRecord) {
    const struct {
        float MinSlope;
        bool Recorded;
    } cases[] = {{0.05f, false}, {-0.05f, false}, {0.0499999f, true}, {0.0f, true}};
    for (const auto& c : cases) {
        FSettings.FDeltaTrig1MinSlope = c.MinSlope;
        FView.Rows.clear();
        Step(60.25f, 60.25f);
        Step(60.25f, 60.25f, 3500);
        EXPECT_FLOAT_EQ(FBank->DeltaTrigger().MaxSlope(), 0.05f);
        Step(60.0f, 60.0f);
        EXPECT_EQ(FView.Rows.size(), c.Recorded ? 1u : 0u) << c.MinSlope;
    }
}

TEST_F(DeltaTrigger, FlatDeadBandIsNeverRecorded) {
    Step(60.05f, 60.0f, 0);
    Step(60.05f, 60.0f, 5000);
    Step(60.0f, 60.0f);
    EXPECT_TRUE(FView.Rows.empty());
}

TEST_F(DeltaTrigger, PositiveEventClearsBothDeltaBits) {
    FBank->SetTriggerActive(tbDeltaMinus, true);
    Step(60.05f);
    EXPECT_EQ(FView.TriggerText(), "Delta+,Delta-");
    Step(60.0f);
    EXPECT_EQ(FView.TriggerText(), "No active triggers");
}

// The largest magnitude wins, whatever the polarity text fixed at pick-up says.
TEST_F(DeltaTrigger, MaximaAreTrackedByMagnitude) {
    Step(60.05f, 60.05f, 0);
    Step(59.92f, 59.9f, 3500);
    EXPECT_NEAR(FBank->DeltaTrigger().MaxValue(), -0.08, 1e-5);
    EXPECT_NEAR(FBank->DeltaTrigger().MaxSlope(), -0.02, 1e-5);
    Step(60.0f, 60.0f);
    ASSERT_EQ(FView.Rows.size(), 1u);
    EXPECT_EQ(FView.Rows[0][3], "-0.080");
    EXPECT_EQ(FView.Rows[0][4], "-0.0200");
    EXPECT_EQ(FView.Rows[0][5], "Delta +");
}

TEST_F(DeltaTrigger, HysteresisAboveTheThresholdUsesTheBoundsMagnitude) {
    FSettings.FDeltaTrig1Threshold = 0.5f;
    FSettings.FDeltaTrig1Hysteresis = 1.5f; // bound |0.5 - 1.5| = 1
    Step(60.75f);
    EXPECT_FALSE(FBank->DeltaTrigger().Triggered()); // picked up and reset at once
    EXPECT_EQ(FSound.Played.size(), 1u);
    Step(61.25f);
    EXPECT_TRUE(FBank->DeltaTrigger().Triggered());
}

// Window lengths from the settings file, with a history of 60 Hz whose newest entry is
// 66 Hz. Lengths below their minimum are raised to it, a newer window longer than the
// history is cut to it; the older window keeps the nominal divisor when cut.
struct TWindowCase {
    const char* Name;
    std::size_t Buffer;
    int32_t T1, T2, T3;
    double D;
};

void PrintTo(const TWindowCase& c, std::ostream* os) {
    *os << c.Name;
}

class DeltaWindowsCase : public DeltaTrigger, public ::testing::WithParamInterface<TWindowCase> {};

TEST_P(DeltaWindowsCase, StaysInsideTheHistory) {
    const TWindowCase& c = GetParam();
    SizeHistories(c.Buffer);
    FSettings.FDeltaTrig1T1 = c.T1;
    FSettings.FDeltaTrig1T2 = c.T2;
    FSettings.FDeltaTrig1T3 = c.T3;
    const float D = Check([](int age) { return age == 0 ? 66.0f : 60.0f; });
    EXPECT_NEAR(D, c.D, 1e-4);
    ASSERT_TRUE(FBank->DeltaTrigger().Triggered());
    // The dead band is 60 on both ends or missing: a slope, when measured, is 0.
    EXPECT_FLOAT_EQ(FBank->DeltaTrigger().MaxSlope(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeltaWindowsCase,
    ::testing::Values(
        TWindowCase{"Defaults", 300, 18, 51, 30, 6.0 / 18},
        // Older window 48..59 holds 12 entries but is divided by 51.
        TWindowCase{"CutOlderWindow", 60, 18, 51, 30, (66.0 + 17 * 60) / 18 - 12 * 60.0 / 51},
        TWindowCase{"OlderWindowGone", 40, 18, 51, 30, (66.0 + 17 * 60) / 18},
        TWindowCase{"NewerWindowZero", 300, 0, 51, 30, 6.0},
        TWindowCase{"NewerWindowNegative", 300, -5, 51, 30, 6.0},
        TWindowCase{"NewerWindowBeyondHistory", 300, 1000, 51, 30, 66.0 / 300 + 60.0 * 299 / 300},
        TWindowCase{"OlderWindowZero", 300, 18, 0, 30, (66.0 + 17 * 60) / 18 - 60},
        TWindowCase{"OlderWindowNegative", 300, 18, -3, 30, (66.0 + 17 * 60) / 18 - 60},
        TWindowCase{"DeadBandNegative", 300, 1, 51, -100, 6.0},
        TWindowCase{"HugeLengths", 300, 2147483647, 2147483647, 2147483647, 60.02}),
    [](const auto& info) { return std::string(info.param.Name); });

// Without a dead band there is no slope, so no event is recorded however long.
TEST_F(DeltaTrigger, NoDeadBandMeansNoRecord) {
    FSettings.FDeltaTrig1T3 = 0;
    Check([](int age) { return age < 18 ? 60.05f : 60.0f; }, 0);
    Check([](int age) { return age < 19 ? 60.05f : 60.0f; }, 4000);
    EXPECT_FLOAT_EQ(FBank->DeltaTrigger().MaxSlope(), 0.0f);
    Check([](int) { return 60.0f; });
    EXPECT_FALSE(FBank->DeltaTrigger().Triggered());
    EXPECT_TRUE(FView.Rows.empty());
}

} // namespace
