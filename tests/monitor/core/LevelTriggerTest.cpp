/*
 * Tests the four threshold triggers (over and under frequency, over and under voltage) through one
 * parameterised fixture, then a few fixed scenarios with the default bounds. SetUp writes each
 * case's threshold and hysteresis into the settings, and Feed sends the value as the frequency or
 * as the voltage. Beyond, ResetLevel and Trigger hide which of the four triggers is under test, so
 * one test body covers them all. The checks cover the trigger's state, the red read-out, the
 * status text, the recorded rows and the record-file lines. Pick-up needs a value strictly beyond
 * the threshold, reset needs one strictly past threshold minus hysteresis, and only events lasting
 * past a delay are recorded.
 */
#include "TriggerFixture.h"

#include <cmath>
#include <functional>

namespace {

// One of the four threshold triggers, driven through the bank.
struct TLevelCase {
    // Name also labels the case in gtest output, through PrintTo and the name generator of
    // INSTANTIATE_TEST_SUITE_P.
    const char* Name;
    bool Voltage;     // feed the value as the voltage (with a steady frequency)
    bool Over;        // picks up above the threshold
    // For example, 60.5 ± 0.25 gives 60.25 and 60.75, and 125 ± 0.5 gives 124.5 and 125.5, all
    // exact binary fractions. This lets the nextafter checks land one float either side of the
    // real bound.
    float Threshold;  // settings chosen so threshold -/+ hysteresis is exact in floats
    float Hysteresis; //
    TReadout Readout;
    const char* Status; // status text while active; "" for the voltage triggers
    const char* ExpectedType;
    // Peak text for the extreme Beyond(0.75): 60.5 + 0.75 gives "61.250", and 125 + 0.75 = 125.75
    // gives "125.8". 105 - 0.75 = 104.25 gives "104.3".
    const char* ExpectedPeak;
};

// Lets gtest print the case by its name instead of a byte dump of the struct.
void PrintTo(const TLevelCase& c, std::ostream* os) {
    *os << c.Name;
}

class LevelTrigger : public TriggerFixture, public ::testing::WithParamInterface<TLevelCase> {
protected:
    // Selects the threshold field by the Voltage and Over flags, then writes the case's values.
    // The hysteresis field is shared by the over and the under trigger of the same kind.
    void SetUp() override {
        TriggerFixture::SetUp();
        OnlyLevelTriggers();
        const TLevelCase& c = GetParam();
        float& threshold =
            c.Voltage ? (c.Over ? FSettings.FVoltOverThreshold : FSettings.FVoltUnderThreshold)
                      : (c.Over ? FSettings.FOverThreshold : FSettings.FUnderThreshold);
        threshold = c.Threshold;
        (c.Voltage ? FSettings.FVoltOUHysteresis : FSettings.FOUTriggerHysteresis) = c.Hysteresis;
    }
    // A value d beyond the threshold (negative d: back inside).
    float Beyond(float d) const {
        const TLevelCase& c = GetParam();
        // For under triggers the sign flips, so a positive d always means further outside the
        // allowed band.
        return c.Over ? c.Threshold + d : c.Threshold - d;
    }
    // Voltage cases hold the frequency at 60.0. Frequency cases pass voltage 0, which the voltage
    // triggers skip. Either way only the trigger under test sees the value move. ms is the step
    // the fixture's clock takes with this reading.
    void Feed(float value, int64_t ms = 167) {
        if (GetParam().Voltage)
            Sample(60.0f, value, ms);
        else
            Sample(value, 0, ms);
    }
    const TLevelTrigger& Trigger() const {
        const TLevelCase& c = GetParam();
        if (c.Voltage)
            return c.Over ? FBank->VoltOverTrigger() : FBank->VoltUnderTrigger();
        return c.Over ? FBank->OverTrigger() : FBank->UnderTrigger();
    }
    // The bound at which the trigger resets, exact for the chosen settings.
    float ResetLevel() const { return Beyond(-GetParam().Hysteresis); }
    std::vector<std::string> Lines() const { return TriggerLines(); }
};

TEST_P(LevelTrigger, ValueAtTheThresholdDoesNotPickUp) {
    Feed(GetParam().Threshold);
    EXPECT_FALSE(Trigger().Triggered());
    EXPECT_FALSE(FView.IsRed(GetParam().Readout));
    // nextafter towards 1000 or 0 gives the nearest float just above (over) or just below (under)
    // the threshold.
    const float justBeyond = std::nextafter(GetParam().Threshold, GetParam().Over ? 1000.0f : 0.0f);
    Feed(justBeyond);
    EXPECT_TRUE(Trigger().Triggered());
    EXPECT_TRUE(FView.IsRed(GetParam().Readout));
    // Voltage triggers add no status text, so their cases expect the idle text.
    EXPECT_EQ(FView.TriggerText(), GetParam().Status[0] ? GetParam().Status : "No active triggers");
}

TEST_P(LevelTrigger, ResetsOnlyStrictlyPastTheHysteresis) {
    Feed(Beyond(0.5f));
    // A value exactly at the reset bound keeps the trigger active; only the next float past it
    // resets.
    Feed(ResetLevel());
    EXPECT_TRUE(Trigger().Triggered());
    Feed(std::nextafter(ResetLevel(), GetParam().Over ? 0.0f : 1000.0f));
    EXPECT_FALSE(Trigger().Triggered());
    EXPECT_FALSE(FView.IsRed(GetParam().Readout));
    if (GetParam().Status[0]) {
        EXPECT_EQ(FView.TriggerText(), "No active triggers");
    }
}

// Pick-up at t0, then +4000 and +900 ms, so the reset comes at 4.9 s and nothing is recorded. The
// re-pick-up is 50 ms later and the reset 100 ms after it, 5.05 s from the first pick-up, and that
// event is recorded.
TEST_P(LevelTrigger, EventShorterThanTheDelayIsShownButNotRecorded) {
    Feed(Beyond(0.5f), 0);
    EXPECT_TRUE(FView.IsRed(GetParam().Readout));
    Feed(Beyond(0.25f), 4000);
    Feed(ResetLevel() + (GetParam().Over ? -1.0f : 1.0f), 900);
    EXPECT_FALSE(Trigger().Triggered());
    EXPECT_TRUE(FView.Rows.empty());
    EXPECT_TRUE(Lines().empty());
    // Its timer keeps running: an event picking up again is measured from the first one.
    Feed(Beyond(0.5f), 50);
    Feed(ResetLevel() + (GetParam().Over ? -1.0f : 1.0f), 100);
    EXPECT_EQ(FView.Rows.size(), 1u);
}

// Steps of 0, 3000, 3000 and 2000 ms: the pick-up is at 14:02:11 and the reset 8 s later at
// 14:02:19. The peak is the largest excursion fed, Beyond(0.75).
TEST_P(LevelTrigger, LongEventRecordsItsExtremeAndKeepsIt) {
    Feed(Beyond(0.5f), 0);
    Feed(Beyond(0.75f), 3000);
    Feed(Beyond(0.125f), 3000);
    Feed(ResetLevel() + (GetParam().Over ? -1.0f : 1.0f), 2000);
    ASSERT_EQ(FView.Rows.size(), 1u);
    const auto& row = FView.Rows[0];
    EXPECT_EQ(row[0], "03/15/25");
    EXPECT_EQ(row[1], "14:02:11");
    EXPECT_EQ(row[2], "14:02:19");
    EXPECT_EQ(row[3], GetParam().ExpectedPeak);
    EXPECT_EQ(row[4], "");
    EXPECT_EQ(row[5], GetParam().ExpectedType);
    ASSERT_EQ(Lines().size(), 1u);
    // Record-line layout: date, start, end, peak, an empty field, then the type text.
    EXPECT_EQ(Lines()[0], "03/15/25,14:02:11,14:02:19," + row[3] + ",," + row[5]);
    // The extreme is not cleared at reset; the next pick-up seeds it again.
    EXPECT_FLOAT_EQ(Trigger().MaxValue(), Beyond(0.75f));
    Feed(Beyond(0.25f));
    EXPECT_FLOAT_EQ(Trigger().MaxValue(), Beyond(0.25f));
}

// The fourth argument names each instance after TLevelCase::Name.
INSTANTIATE_TEST_SUITE_P(
    All, LevelTrigger,
    ::testing::Values(TLevelCase{"Over", false, true, 60.5f, 0.25f, TReadout::Freq, "Over",
                                 "Over 60.500", "61.250"},
                      TLevelCase{"Under", false, false, 59.5f, 0.25f, TReadout::Freq, "Under",
                                 "Under 59.500", "58.750"},
                      TLevelCase{"VoltOver", true, true, 125.0f, 0.5f, TReadout::Volts, "",
                                 "Volt Over 125.0", "125.8"},
                      TLevelCase{"VoltUnder", true, false, 105.0f, 0.5f, TReadout::Volts, "",
                                 "Volt Under 105.0", "104.3"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The example of the record files, with the default settings.
TEST_F(TriggerFixture, OverFrequencyRecordLineMatchesTheExample) {
    // Readings one second apart with the default bounds. The type text "Over 60.050" gives the
    // threshold, and the reset comes at 60.047, below 60.048. The peak 60.0612 is recorded as
    // "60.061".
    OnlyLevelTriggers();
    const float readings[] = {60.055f, 60.0612f, 60.058f, 60.052f,
                              60.049f, 60.051f,  60.050f, 60.0485f};
    int64_t wait = 0;
    for (float f : readings) {
        Sample(f, 0, wait);
        wait = 1000;
    }
    EXPECT_TRUE(FBank->OverTrigger().Triggered());
    Sample(60.047f, 0, 1000); // 14:02:19, below 60.048
    EXPECT_FALSE(FBank->OverTrigger().Triggered());
    ASSERT_EQ(TriggerLines(),
              std::vector<std::string>{"03/15/25,14:02:11,14:02:19,60.061,,Over 60.050"});
}

// Over picks up at 60.0501, holds down to 60.0481 and resets at 60.0479. Under picks up at
// 59.9399, holds up to 59.9419 and resets at 59.9421.
TEST_F(TriggerFixture, DefaultOverAndUnderBounds) {
    OnlyLevelTriggers();
    struct {
        float F;
        bool Over, Under;
    } steps[] = {{60.050f, false, false},  {60.0501f, true, false}, {60.0481f, true, false},
                 {60.0479f, false, false}, {59.940f, false, false}, {59.9399f, false, true},
                 {59.9419f, false, true},  {59.9421f, false, false}};
    for (const auto& s : steps) {
        Sample(s.F);
        EXPECT_EQ(FBank->OverTrigger().Triggered(), s.Over) << s.F;
        EXPECT_EQ(FBank->UnderTrigger().Triggered(), s.Under) << s.F;
    }
}

// With the over threshold below the under threshold both can be active; each reset
// restores the shared read-out whatever the other one does.
TEST_F(TriggerFixture, OverAndUnderShareTheFrequencyReadout) {
    OnlyLevelTriggers();
    FSettings.FOverThreshold = 59.9f;
    FSettings.FUnderThreshold = 60.1f;
    Sample(60.0f);
    EXPECT_EQ(FView.TriggerText(), "Over,Under");
    Sample(60.2f); // under resets
    EXPECT_TRUE(FBank->OverTrigger().Triggered());
    EXPECT_FALSE(FView.IsRed(TReadout::Freq));
    EXPECT_EQ(FView.TriggerText(), "Over");
}

// Zero-voltage readings neither feed nor reset the voltage triggers, so the over-voltage state
// from 130 V stays.
TEST_F(TriggerFixture, VoltageTriggersSkipReadingsWithoutVoltage) {
    OnlyLevelTriggers();
    Sample(60.0f, 130.0f);
    ASSERT_TRUE(FBank->VoltOverTrigger().Triggered());
    Sample(60.0f, 0);
    Sample(60.0f, 0);
    EXPECT_TRUE(FBank->VoltOverTrigger().Triggered());
    EXPECT_TRUE(FView.IsRed(TReadout::Volts));
}

} // namespace
