#include "TriggerFixture.h"

#include <functional>

namespace {

// With the default points (49, 43, 25, 19) and 4 s spans: s1 = (F[25] - F[49]) / 4 and
// s2 = (F[19] - F[43]) / 4; the newer window is ages 0..17, the older one 49..99.
struct TPoints {
    float At19, At25, At43, At49;
};

class VtRocTrigger : public TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        FSettings.FDeltaTrig1Threshold = 1e6f;
        FSettings.FOverThreshold = 1000;
        FSettings.FUnderThreshold = 0;
    }
    float Check(const std::function<float(int)>& byAge, int64_t ms = 167) {
        Wait(ms);
        for (std::size_t age = 0; age < FFreq.Size(); ++age)
            FFreq[age] = byAge(static_cast<int>(age));
        return FBank->CheckVtRocTrigger();
    }
    // Ages 0..21 take the value at 19, 22..34 at 25, 35..45 at 43, the rest at 49, so the
    // frequency change is At19 - At49.
    float Check(const TPoints& p, int64_t ms = 167) {
        return Check(
            [&](int age) {
                return age < 22 ? p.At19 : age < 35 ? p.At25 : age < 46 ? p.At43 : p.At49;
            },
            ms);
    }
    float Flat(int64_t ms = 167) {
        return Check([](int) { return 60.0f; }, ms);
    }
    // Threshold 0.25 Hz/s, reset below 0.125: every slope below is exact.
    void ExactSettings() {
        FSettings.FVtDfdtThreshold = 0.25f;
        FSettings.FVtDfdtHysteresis = 0.125f;
    }
    const TVtRocTrigger& Trigger() const { return FBank->VtRocTrigger(); }
};

TEST_F(VtRocTrigger, BothSlopesMustBeStrictlyBeyondAndOnlyTheFirstResets) {
    ExactSettings();
    const struct {
        TPoints P;
        float S1;
        bool Active;
    } steps[] = {
        {{61, 61, 60, 60}, 0.25f, false},     // both exactly at the threshold
        {{61, 62, 60, 60}, 0.5f, false},      // second slope at the threshold
        {{59, 58, 60, 60}, -0.5f, false},     // first slope at the threshold
        {{58, 58, 60, 60}, -0.5f, true},      // both beyond
        {{58, 59.5f, 60, 60}, -0.125f, true}, // first slope at the reset bound
        {{58, 60, 60, 60}, 0.0f, false},      // 0 is not opposite: resets
    };
    for (const auto& s : steps) {
        EXPECT_FLOAT_EQ(Check(s.P), s.S1);
        EXPECT_EQ(Trigger().Triggered(), s.Active) << s.S1;
        EXPECT_EQ(FView.IsRed(TReadout::VTROCOut), s.Active) << s.S1;
        EXPECT_EQ(FView.TriggerText(), s.Active ? "VT ROC" : "No active triggers") << s.S1;
    }
}

TEST_F(VtRocTrigger, OppositeSlopesLeaveTheStateUntouched) {
    ExactSettings();
    EXPECT_FLOAT_EQ(Check({58, 63, 60, 60}), 0.75f);
    EXPECT_FALSE(Trigger().Triggered()) << "opposite slopes cannot pick up";
    Check({58, 58, 60, 60});
    ASSERT_TRUE(Trigger().Triggered());
    const float maxValue = Trigger().MaxValue();
    const float maxDelta = Trigger().MaxDelta();
    // s1 small and positive, s2 large and negative: neither reset nor tracking.
    EXPECT_FLOAT_EQ(Check({50, 60.25f, 60, 60}), 0.0625f);
    EXPECT_TRUE(Trigger().Triggered());
    EXPECT_FLOAT_EQ(Trigger().MaxValue(), maxValue);
    EXPECT_FLOAT_EQ(Trigger().MaxDelta(), maxDelta);
}

TEST_F(VtRocTrigger, MaximaFollowOnlySamplesWithBothSlopesBeyond) {
    ExactSettings();
    Check({58, 58, 60, 60});    // s1 = s2 = -0.5, change -2
    Check({59.5f, 57, 60, 60}); // s1 = -0.75 but s2 = -0.125
    EXPECT_FLOAT_EQ(Trigger().MaxValue(), -0.5f);
    EXPECT_FLOAT_EQ(Trigger().MaxDelta(), -2.0f);
    Check({57, 58, 60, 60}); // s2 = -0.75, change -3
    EXPECT_FLOAT_EQ(Trigger().MaxValue(), -0.75f);
    EXPECT_FLOAT_EQ(Trigger().MaxDelta(), -3.0f);
}

// A frequency change of exactly the minimum delta records; anything less does not.
TEST_F(VtRocTrigger, MinimumDeltaDecidesTheRecord) {
    ExactSettings();
    const struct {
        float MinDelta;
        bool Recorded;
    } cases[] = {{2.0f, true}, {-2.0f, true}, {2.0001f, false}, {1.9999f, true}};
    for (const auto& c : cases) {
        FSettings.FVtDfdtMinDelta = c.MinDelta;
        FView.Rows.clear();
        Check({62, 62, 60, 60}); // change 62 - 60
        Flat();
        EXPECT_FALSE(Trigger().Triggered());
        EXPECT_EQ(FView.Rows.size(), c.Recorded ? 1u : 0u) << c.MinDelta;
    }
}

// No delay timer: a single-sample event is recorded when its change is large enough.
TEST_F(VtRocTrigger, RecordLineMatchesTheExample) {
    Check({59.976f, 59.976f, 60.0004f, 60.0f}, 0);
    EXPECT_TRUE(Trigger().Triggered());
    Flat(8000);
    EXPECT_EQ(TriggerLines(),
              std::vector<std::string>{"03/15/25,14:02:11,14:02:19,-0.024,-0.0061,VT ROC"});
    ASSERT_EQ(FView.Rows.size(), 1u);
    EXPECT_EQ(FView.Rows[0][5], "VT ROC");
    EXPECT_FLOAT_EQ(Trigger().MaxValue(), 0);
    EXPECT_FLOAT_EQ(Trigger().MaxDelta(), 0);
}

TEST_F(VtRocTrigger, HysteresisAboveTheThresholdNeverResets) {
    FSettings.FVtDfdtThreshold = 0.25f;
    FSettings.FVtDfdtHysteresis = 0.5f;
    Check({58, 58, 60, 60});
    Flat();
    Flat();
    EXPECT_TRUE(Trigger().Triggered());
}

TEST_F(VtRocTrigger, ShortHistoryFreezesTheTrigger) {
    ExactSettings();
    Check({58, 58, 60, 60});
    ASSERT_TRUE(Trigger().Triggered());
    SizeHistories(49); // point 1 is age 49: no longer inside
    EXPECT_FLOAT_EQ(Check({58, 58, 60, 60}), 0.0f);
    EXPECT_FLOAT_EQ(Flat(), 0.0f);
    EXPECT_TRUE(Trigger().Triggered());
    EXPECT_TRUE(FView.IsRed(TReadout::VTROCOut));
}

// The older window (49..99) reaching past a 60-entry history is cut at the oldest entry
// and averaged over the 11 entries left.
TEST_F(VtRocTrigger, OlderWindowIsCutAtTheOldestEntry) {
    ExactSettings();
    SizeHistories(60);
    Check([](int age) {
        return age < 22 ? 58.0f : age < 35 ? 58.0f : age < 46 ? 60.0f : age < 55 ? 60.0f : 71.0f;
    });
    ASSERT_TRUE(Trigger().Triggered());
    EXPECT_NEAR(Trigger().MaxDelta(), 58.0 - (6 * 60.0 + 5 * 71.0) / 11, 1e-4);
}

// Spans and points from a settings file that no sane setting gives stay inside the
// history: a span of 0 samples has no slope, points beyond either end are held at it.
TEST_F(VtRocTrigger, PointsOutsideTheHistoryAreHeldInside) {
    ExactSettings();
    FSettings.FVtDfdtTimeSeconds = 0; // "Slope Time Samples" 0
    FSettings.FVtDfdtPoint1 = FSettings.FVtDfdtPoint3 = 25;
    FSettings.FVtDfdtPoint2 = FSettings.FVtDfdtPoint4 = 19;
    EXPECT_FLOAT_EQ(Check({50, 70, 60, 60}), 0.0f);
    EXPECT_FALSE(Trigger().Triggered());

    // "Displacement Time Samples" -30: point 3 would be age -11.
    FSettings.FVtDfdtTimeSeconds = 4;
    FSettings.FVtDfdtPoint1 = 13;
    FSettings.FVtDfdtPoint2 = 43;
    FSettings.FVtDfdtPoint3 = -11;
    FSettings.FVtDfdtPoint4 = 19;
    EXPECT_FLOAT_EQ(Check([](int age) { return age == 0 ? 64.0f : 60.0f; }), 1.0f);

    // Negative windows: the newer mean covers age 0, the older one entry.
    FSettings.FVtDfdtT1Samples = -4;
    FSettings.FVtDfdtT2Samples = -1;
    FSettings.FVtDfdtPoint1 = 49;
    FSettings.FVtDfdtPoint2 = 43;
    FSettings.FVtDfdtPoint3 = 25;
    FSettings.FVtDfdtPoint4 = 19;
    Check([](int age) { return age == 0 ? 70.0f : age < 30 ? 58.0f : 60.0f; });
    ASSERT_TRUE(Trigger().Triggered());
    EXPECT_FLOAT_EQ(Trigger().MaxDelta(), 10.0f);
}

} // namespace
