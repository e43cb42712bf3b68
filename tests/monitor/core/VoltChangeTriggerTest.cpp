/*
 * Exercises the voltage delta and voltage step triggers through one parameterised fixture. Each
 * case picks which threshold and hysteresis SetUp writes, how many of the newest voltage entries
 * are shifted, and the labels expected in record rows. Measure refills the whole history at 120 V,
 * moves the newest ChangedAges entries by d and runs the matching check, so Trigger() and the view
 * reflect that single sample alone. SetUp puts over- and under-voltage out of reach so only the
 * change trigger acts, unless a test sets the over threshold itself. Two plain fixture tests at
 * the end drive samples in pipeline order through Sample.
 */
#include "TriggerFixture.h"

namespace {

struct TChangeCase {
    const char* Name;
    bool Step;
    int ChangedAges; // newest entries moved by d so that the measure is exactly d
    float Threshold, Hysteresis;
    const char* Plus;
    const char* Minus;
};

// Lets failure output name the case, such as Delta or Step, instead of printing the struct's raw
// bytes.
void PrintTo(const TChangeCase& c, std::ostream* os) {
    *os << c.Name;
}

class VoltChangeTrigger : public TriggerFixture, public ::testing::WithParamInterface<TChangeCase> {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        OnlyLevelTriggers();
        FSettings.FVoltOverThreshold = 1000;
        FSettings.FVoltUnderThreshold = 0;
        Threshold() = GetParam().Threshold;
        (GetParam().Step ? FSettings.FVoltStepHysteresis : FSettings.FVoltDeltaHysteresis) =
            GetParam().Hysteresis;
    }
    // Returns a reference so tests can change the live threshold between samples.
    float& Threshold() {
        return GetParam().Step ? FSettings.FVoltStepThreshold : FSettings.FVoltDeltaThreshold;
    }
    // A voltage history of 120 V whose newest entries are 120 + d, then the trigger.
    void Measure(float d, int64_t ms = 167) {
        Wait(ms);
        // Refilling the whole history each time means no earlier Measure call leaves entries
        // behind; age 0 is the newest entry.
        FVolt.Fill(120.0f);
        for (int age = 0; age < GetParam().ChangedAges; ++age)
            FVolt[age] = 120.0f + d;
        if (GetParam().Step)
            FBank->CheckVoltStepTrigger();
        else
            FBank->CheckVoltDeltaTrigger();
    }
    const TVoltChangeTrigger& Trigger() const {
        return GetParam().Step ? FBank->VoltStepTrigger() : FBank->VoltDeltaTrigger();
    }
    // The smallest step that stays exact next to 120 V in single precision, and after
    // the mean over three entries.
    static constexpr float Tiny = 1.0f / 1024;
    // Delta case 2 - 0.5 = 1.5 V, Step case 3 - 0.5 = 2.5 V.
    float Bound() const { return GetParam().Threshold - GetParam().Hysteresis; }
};

TEST_P(VoltChangeTrigger, ThresholdItselfPicksUp) {
    Measure(GetParam().Threshold - Tiny);
    EXPECT_FALSE(Trigger().Triggered());
    // A magnitude equal to the threshold picks up in either direction.
    Measure(-GetParam().Threshold);
    EXPECT_TRUE(Trigger().Triggered());
    EXPECT_TRUE(FView.IsRed(TReadout::Volts));
    // Voltage triggers leave the status text and the sound alone.
    EXPECT_EQ(FView.TriggerText(), "No active triggers");
    EXPECT_TRUE(FSound.Played.empty());
}

TEST_P(VoltChangeTrigger, ResetsStrictlyBelowTheBound) {
    Measure(GetParam().Threshold);
    // A measure exactly at the bound, or at minus the bound, keeps the trigger active; only one
    // below it resets.
    Measure(Bound());
    EXPECT_TRUE(Trigger().Triggered());
    Measure(-Bound());
    EXPECT_TRUE(Trigger().Triggered());
    Measure(Bound() - Tiny);
    EXPECT_FALSE(Trigger().Triggered());
    EXPECT_FALSE(FView.IsRed(TReadout::Volts));
}

TEST_P(VoltChangeTrigger, LongEventGoesToTheVoltChangeFile) {
    for (float sign : {1.0f, -1.0f}) {
        FView.Rows.clear();
        // Each event lasts 1000 + 1500 + 1000 = 3500 ms from pickup to reset, and the second event
        // picks up 1 s after the first resets.
        Measure(sign * GetParam().Threshold, 1000);
        Measure(sign * (GetParam().Threshold + 1.375f), 1000);
        Measure(sign * Bound(), 1500);
        Measure(0, 1000);
        ASSERT_EQ(FView.Rows.size(), 1u);
        const auto& row = FView.Rows[0];
        const std::string peak =
            std::string(sign < 0 ? "-" : "") + (GetParam().Step ? "4.38" : "3.38");
        EXPECT_EQ(row[3], peak);
        EXPECT_EQ(row[4], "");
        EXPECT_EQ(row[5], sign > 0 ? GetParam().Plus : GetParam().Minus);
        // The maximum is cleared once the event is recorded, so the second sign starts fresh.
        EXPECT_FLOAT_EQ(Trigger().MaxValue(), 0.0f);
    }
    const std::vector<std::string> lines = VoltChangeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 27), "03/15/25,14:02:12,14:02:15,");
    EXPECT_EQ(lines[1].substr(0, 27), "03/15/25,14:02:16,14:02:20,");
    // Voltage change events go only to their own file, never to the trigger file.
    EXPECT_TRUE(TriggerLines().empty());
}

TEST_P(VoltChangeTrigger, EventShorterThanTheDelayIsNotRecorded) {
    // Reset 2.9 s after pickup, this event is shorter than the 3.5 s events recorded above.
    Measure(GetParam().Threshold, 0);
    Measure(0, 2900);
    EXPECT_FALSE(Trigger().Triggered());
    EXPECT_TRUE(FView.Rows.empty());
    EXPECT_TRUE(VoltChangeLines().empty());
}

TEST_P(VoltChangeTrigger, ThresholdOfZeroSwitchesTheTriggerOff) {
    Measure(GetParam().Threshold);
    Threshold() = 0;
    // While the threshold is 0 the reset check does not run either, so the trigger stays active
    // after 5 s at 0.
    Measure(0, 5000);
    EXPECT_TRUE(Trigger().Triggered()) << "stays active while switched off";
    Threshold() = GetParam().Threshold;
    Measure(0);
    EXPECT_FALSE(Trigger().Triggered());
    // A negative threshold also keeps the trigger off, even for a 100 V change.
    Threshold() = -1;
    Measure(100);
    EXPECT_FALSE(Trigger().Triggered());
}

// The volts read-out stays red while another voltage trigger is still active.
TEST_P(VoltChangeTrigger, ReadoutStaysRedWhileAnotherVoltageTriggerIsActive) {
    FSettings.FVoltOverThreshold = 125.0f;
    // Over threshold 125 V with 130 V turns the volts read-out red before the change trigger is
    // involved.
    FBank->CheckVoltOverTrigger(130.0f);
    Measure(GetParam().Threshold);
    Measure(0);
    EXPECT_FALSE(Trigger().Triggered());
    EXPECT_TRUE(FView.IsRed(TReadout::Volts));
    // Over-voltage turns it back at its reset whatever the others do.
    Measure(GetParam().Threshold);
    FBank->CheckVoltOverTrigger(120.0f);
    EXPECT_TRUE(Trigger().Triggered());
    EXPECT_FALSE(FView.IsRed(TReadout::Volts));
}

// Delta averages the three newest entries against a 2 V threshold; Step uses only the newest
// against 3 V; both reset 0.5 V below.
INSTANTIATE_TEST_SUITE_P(
    All, VoltChangeTrigger,
    ::testing::Values(TChangeCase{"Delta", false, 3, 2.0f, 0.5f, "VDelta+", "VDelta-"},
                      TChangeCase{"Step", true, 1, 3.0f, 0.5f, "Step+", "Step-"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A one-sample step through the pipeline's order: picked up, reset by the next sample.
TEST_F(TriggerFixture, OneSampleVoltageStepIsShownNotRecorded) {
    OnlyLevelTriggers();
    FSettings.FVoltStepThreshold = 3.0f;
    Sample(60.0f, 120.0f);
    // 124 - 120 = 4 V is beyond the 3 V step threshold.
    Sample(60.0f, 124.0f);
    EXPECT_TRUE(FBank->VoltStepTrigger().Triggered());
    EXPECT_TRUE(FView.IsRed(TReadout::Volts));
    // The repeated 124 V gives a step of 0, so the trigger resets on the very next sample and
    // nothing is recorded.
    Sample(60.0f, 124.0f);
    EXPECT_FALSE(FBank->VoltStepTrigger().Triggered());
    EXPECT_FALSE(FView.IsRed(TReadout::Volts));
    EXPECT_TRUE(FView.Rows.empty());
}

// Readings without voltage store 0 V; when the voltage returns the step sees all of it.
TEST_F(TriggerFixture, VoltageReturningAfterZerosPicksUpTheStep) {
    OnlyLevelTriggers();
    FSettings.FVoltStepThreshold = 3.0f;
    FSettings.FVoltDeltaThreshold = 2.0f;
    Sample(60.0f, 0);
    Sample(60.0f, 120.0f);
    EXPECT_TRUE(FBank->VoltStepTrigger().Triggered());
    EXPECT_FLOAT_EQ(FBank->VoltStepTrigger().MaxValue(), 0.0f + 120.0f - 0.0f);
    EXPECT_TRUE(FBank->VoltDeltaTrigger().Triggered());
}

} // namespace
