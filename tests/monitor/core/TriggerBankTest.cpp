/*
 * Drives the trigger bank through the shared fixture: which names the status panel lists, when the
 * trigger sound plays, when grid rows appear, and how recording off, reset and changed delays
 * affect events. Readings enter through Sample and time through Wait, so timers run out only
 * between readings, as in the window's message loop.
 */
#include "TriggerFixture.h"

#include <utility>

namespace {

// One status scenario: SetTriggerActive calls in order, the panel text they must leave, and the
// number of sounds they must play.
struct TStatusCase {
    const char* Name;
    std::vector<std::pair<TTriggerBit, bool>> Calls;
    const char* Expected;
    int Sounds;
};

// Names each parameterised case by Name in test output.
void PrintTo(const TStatusCase& c, std::ostream* os) {
    *os << c.Name;
}

class TriggerBankStatus : public TriggerFixture,
                          public ::testing::WithParamInterface<TStatusCase> {};

TEST_P(TriggerBankStatus, PanelTextAndSoundFollowTheActiveSet) {
    const TStatusCase& c = GetParam();
    for (const auto& [bit, active] : c.Calls)
        FBank->SetTriggerActive(bit, active);
    // The panel lists active triggers in the fixed order Over, Under, Delta+, Delta-, VT ROC,
    // whatever order they were set in.
    EXPECT_EQ(FView.TriggerText(), c.Expected);
    EXPECT_EQ(static_cast<int>(FSound.Played.size()), c.Sounds);
    // Every sound uses the default file name.
    for (const std::string& file : FSound.Played)
        EXPECT_EQ(file, "trigger.wav");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerBankStatus,
    ::testing::Values(
        TStatusCase{"OverAndVtRoc", {{tbVtRoc, true}, {tbOver, true}}, "Over,VT ROC", 2},
        TStatusCase{"BothReset",
                    {{tbOver, true}, {tbVtRoc, true}, {tbOver, false}, {tbVtRoc, false}},
                    "No active triggers",
                    2},
        TStatusCase{"AllFive",
                    {{tbDeltaMinus, true},
                     {tbVtRoc, true},
                     {tbUnder, true},
                     {tbDeltaPlus, true},
                     {tbOver, true}},
                    "Over,Under,Delta+,Delta-,VT ROC",
                    5},
        TStatusCase{
            "OneLeft", {{tbUnder, true}, {tbDeltaPlus, true}, {tbUnder, false}}, "Delta+", 2},
        // Every activating call sounds, even for a bit already set; clearing never does.
        TStatusCase{"RepeatedActivation",
                    {{tbOver, true}, {tbOver, true}, {tbOver, false}},
                    "No active triggers",
                    2},
        TStatusCase{"ClearingAClearBit", {{tbDeltaPlus, false}}, "No active triggers", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Switching the sound off silences it but still updates the panel.
TEST_F(TriggerFixture, NoSoundWhenSwitchedOff) {
    FSettings.FPlayTriggerSound = false;
    FBank->SetTriggerActive(tbOver, true);
    EXPECT_EQ(FView.TriggerText(), "Over");
    EXPECT_TRUE(FSound.Played.empty());
}

TEST_F(TriggerFixture, SoundPlaysTheConfiguredFile) {
    FSettings.FTriggerWavFile = "/sounds/alarm.wav";
    FBank->SetTriggerActive(tbUnder, true);
    ASSERT_EQ(FSound.Played.size(), 1u);
    EXPECT_EQ(FSound.Played[0], "/sounds/alarm.wav");
}

// Rows pass on exactly the six texts given, empty ones included. With recording off, no row is
// added.
TEST_F(TriggerFixture, GridRowCarriesTheSixTextsUnlessRecordingIsOff) {
    FBank->AddTriggerGridRow("03/15/25", "14:02:11", "14:02:19", "60.061", "", "Over 60.050");
    ASSERT_EQ(FView.Rows.size(), 1u);
    EXPECT_EQ(FView.Rows[0], (std::array<std::string, 6>{"03/15/25", "14:02:11", "14:02:19",
                                                         "60.061", "", "Over 60.050"}));
    FSettings.FRecordingOff = true;
    FBank->AddTriggerGridRow("a", "b", "c", "d", "e", "f");
    EXPECT_EQ(FView.Rows.size(), 1u);
}

// With recording off the triggers still show themselves, but nothing is written.
TEST_F(TriggerFixture, RecordingOffShowsButWritesNothing) {
    // 60.06 is above the 60.05 Over default, so the event starts at once. The 6000 ms wait
    // outlasts the 5000 ms default delay before the reading returns to 60.
    OnlyLevelTriggers();
    FSettings.FRecordingOff = true;
    Sample(60.06f, 0, 0);
    EXPECT_TRUE(FView.IsRed(TReadout::Freq));
    EXPECT_EQ(FView.TriggerText(), "Over");
    EXPECT_EQ(FSound.Played.size(), 1u);
    Wait(6000);
    Sample(60.0f);
    EXPECT_FALSE(FView.IsRed(TReadout::Freq));
    EXPECT_TRUE(FView.Rows.empty());
    EXPECT_FALSE(std::filesystem::exists(FDir.File(TriggerFileName)));
    EXPECT_FALSE(std::filesystem::exists(FSettings.FLogFile));
}

TEST_F(TriggerFixture, ResetTriggerStatesClearsStateAndStopsTheTimers) {
    OnlyLevelTriggers();
    Sample(60.06f, 130.0f, 0);
    ASSERT_TRUE(FBank->OverTrigger().Triggered());
    ASSERT_TRUE(FBank->VoltOverTrigger().Triggered());
    FBank->ResetTriggerStates();
    EXPECT_FALSE(FBank->OverTrigger().Triggered());
    EXPECT_FALSE(FBank->VoltOverTrigger().Triggered());
    EXPECT_FLOAT_EQ(FBank->OverTrigger().MaxValue(), 0);
    EXPECT_TRUE(FBank->ActiveTriggers().Empty());
    EXPECT_EQ(FView.TriggerText(), "No active triggers");
    EXPECT_FALSE(FView.IsRed(TReadout::Freq));
    EXPECT_FALSE(FView.IsRed(TReadout::Volts));

    // Had the old timer kept running it would have run out by now and the short event
    // below would be recorded.
    Wait(4000);
    // The new event lasts 2000 + 167 ms, short of the 5000 ms delay, so a fresh timer never runs
    // out. The timer from the first event, started over 5000 ms earlier, would have.
    Sample(60.06f, 0, 0);
    Wait(2000);
    Sample(60.0f, 0, 0);
    EXPECT_TRUE(FView.Rows.empty());
}

TEST_F(TriggerFixture, DelayOfZeroShowsButNeverRecords) {
    OnlyLevelTriggers();
    FSettings.FOUTriggerDelay = 0;
    // Applied before the event, so the zero delay is in force when it starts.
    FBank->ApplyTimerIntervals();
    Sample(60.06f);
    EXPECT_TRUE(FView.IsRed(TReadout::Freq));
    Wait(60000);
    Sample(60.0f);
    EXPECT_FALSE(FBank->OverTrigger().Triggered());
    EXPECT_TRUE(FView.Rows.empty());
}

TEST_F(TriggerFixture, NewIntervalsApplyToTheNextEvent) {
    OnlyLevelTriggers();
    FSettings.FOUTriggerDelay = 1000;
    FBank->ApplyTimerIntervals();
    Sample(60.06f);
    // The event lasts 1200 + 167 ms, past the new 1000 ms delay though short of the 5000 ms
    // default, so one row is recorded.
    Wait(1200);
    Sample(60.0f);
    EXPECT_EQ(FView.Rows.size(), 1u);
}

} // namespace
