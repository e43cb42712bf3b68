// The triggers behind the real pipeline: packets in, the clock moving one sample period
// per packet and the delay timers polled between packets, as the window's message loop
// would run them.
#include "MonitorCore.h"
#include "TriggerFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

class TriggerScenario : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&FClock);
        SetIniFileNameOverride(FDir.File("ondrix.ini"));
        WriteWholeFile(FDir.File("ondrix.ini"), "[General]\r\nData Directory=" + FDir.Dir() +
                                                    "\r\nPlay Trigger Sound=1\r\n");
        FCore = std::make_unique<TMonitorCore>(FView, FTimers);
        FBank = std::make_unique<TTriggerBank>(FCore->Settings(), FCore->FreqLongArray(),
                                               FCore->VoltLongArray(), FView, FSound, FTimers);
        FCore->SetTriggerStage(FBank.get());
        FCore->StartUp();
        FCore->BeginRun();
    }
    void TearDown() override {
        FCore.reset();
        FBank.reset();
        SetIniFileNameOverride("");
        SetClock(nullptr);
    }

    // One packet with the recorder's count for frequency f (and the raw value for
    // volts v), one sample period (10 cycles at 60 Hz) after the previous one.
    void Packet(double f, double v = 0) {
        ++FPackets;
        FClock.AdvanceMs(FPackets * 1000 / 6 - (FPackets - 1) * 1000 / 6);
        FTimers.Poll();
        const long count = std::lround(150000.0 * (2.0 - f / 60.0));
        std::string text = std::to_string(count);
        if (v > 0) {
            text += ',';
            text += std::to_string(std::lround(v * 64 * 6.83168));
        }
        FCore->ProcessPacket(text);
    }
    void Run(double seconds, const std::function<double(double)>& f) {
        const int n = static_cast<int>(std::lround(seconds * 6));
        for (int i = 0; i < n; ++i)
            Packet(f(i / 6.0));
    }
    void Steady(double seconds, double f = 60.0) {
        Run(seconds, [f](double) { return f; });
    }
    // Record lines of the trigger file whose type field is exactly type.
    std::vector<std::string> Lines(const std::string& type) const {
        std::vector<std::string> found;
        for (const std::string& line : ReadFileLines(FDir.File(TriggerFileName)))
            if (line.size() >= type.size() &&
                line.compare(line.size() - type.size(), type.size(), type) == 0 &&
                line[line.size() - type.size() - 1] == ',')
                found.push_back(line);
        return found;
    }

    TTempDir FDir;
    TManualClock FClock{EncodeDateTime({2025, 3, 15, 14, 0, 0, 0})};
    TClockTimers FTimers;
    TTriggerView FView;
    TCountingSound FSound;
    std::unique_ptr<TMonitorCore> FCore;
    std::unique_ptr<TTriggerBank> FBank;
    int64_t FPackets = 0;
};

TEST_F(TriggerScenario, FrequencyStepRecordsOneNegativeDeltaEvent) {
    Steady(20);
    Steady(30, 59.95);
    const auto lines = Lines("Delta -");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Lines("Delta +").empty());
    // Largest difference about the whole step, slope about 50 mHz over the 5 s dead band.
    EXPECT_NE(lines[0].find(",-0.050,-0.0100,"), std::string::npos) << lines[0];
    EXPECT_FALSE(FBank->DeltaTrigger().Triggered());
}

TEST_F(TriggerScenario, RampRecordsAVtRocEvent) {
    Steady(20);
    Run(8, [](double t) { return 60.0 + 0.005 * t; });
    Steady(30, 60.04);
    const auto lines = Lines("VT ROC");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(",0.0050,VT ROC"), std::string::npos) << lines[0];
    EXPECT_TRUE(FBank->ActiveTriggers().Empty());
}

// Excursions of 12 mHz from 60.045 Hz: too small and too slow for the delta and VT ROC
// triggers, so the over-frequency trigger is the only one at work.
TEST_F(TriggerScenario, LongOverFrequencyExcursionIsRecorded) {
    Steady(20, 60.045);
    Steady(6, 60.057);
    Steady(10, 60.045);
    EXPECT_EQ(ReadFileLines(FDir.File(TriggerFileName)),
              std::vector<std::string>{"03/15/25,14:00:20,14:00:27,60.057,,Over 60.050"});
    EXPECT_EQ(FView.Rows.size(), 1u);
}

TEST_F(TriggerScenario, ShortOverFrequencyExcursionRecordsNothing) {
    Steady(20, 60.045);
    Steady(2, 60.057);
    EXPECT_TRUE(FBank->OverTrigger().Triggered());
    EXPECT_EQ(FView.TriggerText(), "Over");
    EXPECT_EQ(FSound.Played.size(), 1u);
    Steady(20, 60.045);
    EXPECT_FALSE(FBank->OverTrigger().Triggered());
    EXPECT_FALSE(std::filesystem::exists(FDir.File(TriggerFileName)));
    EXPECT_TRUE(FView.Rows.empty());
    EXPECT_EQ(FView.TriggerText(), "No active triggers");
}

TEST_F(TriggerScenario, VoltageSagAndStepReachTheirFiles) {
    Run(10, [](double) { return 60.0; });
    for (int i = 0; i < 60; ++i)
        Packet(60.0, 120.0);
    for (int i = 0; i < 42; ++i) // 7 s sag
        Packet(60.0, 100.0);
    for (int i = 0; i < 60; ++i)
        Packet(60.0, 120.0);
    const auto under = Lines("Volt Under 105.0");
    ASSERT_EQ(under.size(), 1u);
    EXPECT_NE(under[0].find(",100.0,,"), std::string::npos) << under[0];
    // The 20 V steps in and out are single samples: shown, never recorded. The averaged
    // delta lasts too briefly as well.
    EXPECT_TRUE(ReadFileLines(FDir.File(VoltChangeFileName)).empty());
    EXPECT_FALSE(FView.IsRed(TReadout::Volts));
}

} // namespace
