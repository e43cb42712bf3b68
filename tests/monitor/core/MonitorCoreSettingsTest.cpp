// History sizing, applying confirmed settings, storing the window bounds, start-up.
#include "MonitorCoreFixture.h"

namespace {
using MonitorCoreSettingsTest = MonitorCoreFixture;
} // namespace

// The expected sizes fit seconds × 60 ÷ cycles, with halves rounded to even and the result held
// between 10 and 36000. For example, 11 s at 8 cycles is 82.5 and gives 82, while 13 s is 97.5 and
// gives 98. 601 s at 1 cycle is 36060 and stops at 36000, and 1 s at 10 cycles is 6 and rises to
// 10. Zero or negative seconds give the minimum, zero cycles gives the same 300 as ten, and the
// int32 extremes still land on a limit.
TEST_F(MonitorCoreSettingsTest, HistoryLengthRoundsHalvesToEvenWithinLimits) {
    struct TCase {
        int32_t Seconds, Cycles, Expected;
    } const cases[] = {
        {50, 10, 300},
        {11, 8, 82},
        {13, 8, 98},
        {3600, 1, 36000},
        {600, 1, 36000},
        {601, 1, 36000},
        {1, 10, 10},
        {2, 10, 12},
        {0, 10, 10},
        {-50, 10, 10},
        {50, 0, 300},
        {2147483647, 1, 36000},
        {-2147483647 - 1, 1, 10},
    };
    for (const TCase& c : cases) {
        TMonitorSettings& s = FCore->EditSettings();
        s.FDisplayWindowSeconds = c.Seconds;
        s.FIntCyclesPerSample = c.Cycles;
        // Every pass resizes the same core, so each case starts from the size the previous one
        // left, and the frequency, voltage and time histories must all agree with BufferSize.
        FCore->SizeHistoryBuffers();
        EXPECT_EQ(FCore->BufferSize(), c.Expected) << c.Seconds << " s, " << c.Cycles << " cycles";
        EXPECT_EQ(FCore->FreqLongArray().Size(), static_cast<std::size_t>(c.Expected));
        EXPECT_EQ(FCore->VoltLongArray().Size(), static_cast<std::size_t>(c.Expected));
        EXPECT_EQ(FCore->SampleTimeArray().Size(), static_cast<std::size_t>(c.Expected));
    }
}

TEST_F(MonitorCoreSettingsTest, ResizingKeepsTheNewestReadings) {
    Load();
    for (int count : {150000, 149995, 149990, 149985})
        FCore->ProcessPacket(std::to_string(count) + ",52467");
    // Index 0 is the newest entry; the four packets were 60.000, 60.002, 60.004 and 60.006 Hz, and
    // the first of them seeded every slot.
    const float newest = FCore->FreqLongArray()[0];
    const TDateTime newestTime = FCore->SampleTimeArray()[0];
    FCore->EditSettings().FDisplayWindowSeconds = 1; // 10 readings
    FCore->SizeHistoryBuffers();
    EXPECT_EQ(FCore->FreqLongArray()[0], newest);
    EXPECT_EQ(FCore->SampleTimeArray()[0], newestTime);
    FCore->EditSettings().FDisplayWindowSeconds = 50; // back to 300: added entries are 0
    FCore->SizeHistoryBuffers();
    EXPECT_EQ(FCore->FreqLongArray()[0], newest);
    // Shrinking to 10 kept the newest ten, so index 9 still holds a 60 Hz seed from the first
    // reading; growing back to 300 appends zeros from index 10 on, with a zero time at the far
    // end.
    EXPECT_EQ(FCore->FreqLongArray()[9], 60.0f);
    EXPECT_EQ(FCore->FreqLongArray()[10], 0.0f);
    EXPECT_EQ(FCore->SampleTimeArray()[299], 0.0);
}

TEST_F(MonitorCoreSettingsTest, ApplySettingsReseedsWithTheLastKnownReading) {
    Load();
    FCore->ProcessPacket("150000,52467"); // 60 Hz, about 120 V
    FCore->ProcessPacket("149995");       // 60.002 Hz, no voltage
    // WriteIni puts this line under the [General] section it writes first; 20 s gives 120 entries,
    // as 50 s gave 300.
    WriteIni("[General]\nDisplay Window Seconds=20\n");
    FCore->ApplySettings();
    EXPECT_EQ(FCore->BufferSize(), 120);
    // LastKnownFreq follows the 60.002 Hz of the last packet rather than the 60.000 median, and it
    // is that value that refills the frequency history and every median slot.
    const float lastFreq = FCore->LastKnownFreq();
    EXPECT_NEAR(lastFreq, 60.002f, 1e-4);
    for (std::size_t i = 0; i < FCore->FreqLongArray().Size(); ++i) {
        ASSERT_EQ(FCore->FreqLongArray()[i], lastFreq) << i;
        ASSERT_EQ(FCore->SampleTimeArray()[i], 0.0) << i;
        // The voltage history is refilled with the last known 119.9993 V even though the latest
        // packet carried none, which is why VoltFirstReading stays false.
        ASSERT_NEAR(FCore->VoltLongArray()[i], 119.9993f, 1e-3) << i;
    }
    for (float slot : FCore->FreqReadingArray())
        EXPECT_EQ(slot, lastFreq);
    EXPECT_FALSE(FCore->VoltFirstReading());
}

TEST_F(MonitorCoreSettingsTest, ApplySettingsWithoutAKnownVoltageWaitsForOne) {
    Load();
    FCore->ProcessPacket("150000,52467");
    FCore->StartUp(); // forgets the voltage, keeps the flag cleared
    EXPECT_FALSE(FCore->VoltFirstReading());
    // No voltage is known after StartUp, so ApplySettings sets VoltFirstReading and the next
    // voltage, 34978 counts or about 80 V, fills the whole history.
    FCore->ApplySettings();
    EXPECT_TRUE(FCore->VoltFirstReading());
    FCore->ProcessPacket("150000,34978"); // about 80 V
    for (std::size_t i = 0; i < FCore->VoltLongArray().Size(); ++i)
        ASSERT_NEAR(FCore->VoltLongArray()[i], 80.0f, 0.01) << i;
}

TEST_F(MonitorCoreSettingsTest, ApplySettingsLeavesCountersAndTheCurrentFileAlone) {
    Load();
    FCore->ProcessPacket("150000");
    FCore->ProcessPacket("abc");
    const std::string file = FCore->CurrentFilename();
    FCore->ApplySettings();
    // The unparsable "abc" counts both as a packet and as a discard, and ApplySettings resets
    // neither count and keeps the same file name.
    EXPECT_EQ(FCore->TotalPackets(), 2);
    EXPECT_EQ(FCore->DataDiscards(), 1);
    EXPECT_EQ(FCore->CurrentFilename(), file);
}

TEST_F(MonitorCoreSettingsTest, StoreWindowBoundsOnlyWhenRememberIsExactlyOne) {
    const TWindowBounds bounds{11, 22, 833, 644};
    struct TCase {
        const char* Ini;
        bool Stored;
    } const cases[] = {
        {"", true},
        {"[General]\nRemember Window Position=1\n", true},
        {"[General]\nRemember Window Position=0\n", false},
        {"[General]\nRemember Window Position=true\n", false},
    };
    // Each case rewrites the file, so nothing stored leaks into the next check. An empty file
    // stores the bounds, so remembering is on by default, and only the exact value 1 turns it on;
    // "true" does not.
    for (const TCase& c : cases) {
        WriteWholeFile(Ini(), c.Ini);
        FCore->StoreWindowBounds(bounds);
        EXPECT_EQ(ReadIniString("Window", "Top", "-"), c.Stored ? "11" : "-") << c.Ini;
        EXPECT_EQ(ReadIniString("Window", "Left", "-"), c.Stored ? "22" : "-") << c.Ini;
        EXPECT_EQ(ReadIniString("Window", "Width", "-"), c.Stored ? "833" : "-") << c.Ini;
        EXPECT_EQ(ReadIniString("Window", "Height", "-"), c.Stored ? "644" : "-") << c.Ini;
    }
    // What was stored comes back at the next load.
    WriteWholeFile(Ini(), "");
    FCore->StoreWindowBounds(bounds);
    // LoadSettings passes the stored bounds to the view through SetWindowBounds, which the
    // recording view appends to Bounds.
    FCore->LoadSettings();
    ASSERT_FALSE(FView.Bounds.empty());
    EXPECT_EQ(FView.Bounds.back().Width, 833);
    EXPECT_EQ(FView.Bounds.back().Height, 644);
}

TEST_F(MonitorCoreSettingsTest, GoOnlineAtStartupOnlyForExactlyOne) {
    struct TCase {
        const char* Ini;
        bool Online;
    } const cases[] = {
        {"", false},
        {"[General]\nGo Online at Startup=1\n", true},
        {"[general]\ngo online at startup=1\n", true},
        {"[General]\nGo Online at Startup=yes\n", false},
    };
    // Off when the key is absent. Section and key names match whatever their case, but the value
    // must be exactly 1; "yes" does not count.
    for (const TCase& c : cases) {
        WriteWholeFile(Ini(), c.Ini);
        EXPECT_EQ(TMonitorCore::GoOnlineAtStartup(), c.Online) << c.Ini;
    }
}

TEST_F(MonitorCoreSettingsTest, StartUpSeedsResetsAndShowsOffline) {
    TFakeTriggerStage stage;
    FCore->SetTriggerStage(&stage);
    // The text lands under the [General] line WriteIni adds, so the 50 Hz base frequency takes
    // effect and StartUp seeds the histories with it.
    Load("Base Frequency=50\n");
    FCore->ProcessPacket("125000,52467");
    FCore->ProcessPacket("x");
    FCore->OnlineTimer().SetEnabled(true);
    // The no-data timer was just enabled and a good and a bad packet counted, so each check below
    // shows something StartUp undid, including one ResetTriggerStates call.
    FCore->StartUp();
    EXPECT_EQ(FCore->TotalPackets(), 0);
    EXPECT_EQ(FCore->DataDiscards(), 0);
    EXPECT_EQ(FCore->LastKnownVolt(), 0.0f);
    EXPECT_FALSE(FCore->OnlineTimer().Enabled());
    EXPECT_EQ(FView.Panels[spLink], "Offline");
    EXPECT_EQ(FView.Panels[spTriggers], "No active triggers");
    EXPECT_EQ(FView.Panels[spBadPackets], "Bad pkts: 0");
    EXPECT_EQ(stage.Resets, 1);
    for (std::size_t i = 0; i < FCore->FreqLongArray().Size(); ++i) {
        ASSERT_EQ(FCore->FreqLongArray()[i], 50.0f) << i;
        ASSERT_EQ(FCore->SampleTimeArray()[i], 0.0) << i;
    }
    FCore->SetTriggerStage(nullptr);
}

TEST_F(MonitorCoreSettingsTest, InitialTimeLineStepsBackOneSamplePeriod) {
    // Six cycles per sample makes a 0.1 s step (6 ÷ 60), and the expected 120 V lies midway
    // between the 130 and 110 trigger levels set here.
    Load("Cycles per sample=6\n[Voltage]\nOver Trigger=130\nUnder Trigger=110\n");
    FCore->StartUp();
    // Taken after StartUp, so only the fill's own redraw is counted.
    const int redraws = FView.Redraws;
    FCore->FillInitialTimeLine();
    const THistory<TDateTime>& times = FCore->SampleTimeArray();
    EXPECT_EQ(times[0], StartTime());
    EXPECT_NEAR((times[0] - times[1]) * SecondsPerDay, 0.1, 1e-6);
    EXPECT_NEAR((times[0] - times[times.Size() - 1]) * SecondsPerDay, 0.1 * (times.Size() - 1),
                1e-4);
    EXPECT_EQ(FCore->VoltLongArray()[0], 120.0f);
    EXPECT_EQ(FCore->VoltLongArray()[times.Size() - 1], 120.0f);
    EXPECT_EQ(FView.Redraws, redraws + 1);
}

TEST_F(MonitorCoreSettingsTest, TimersStartDisabledAndCallTheirHandlers) {
    EXPECT_FALSE(FCore->OnlineTimer().Enabled());
    EXPECT_FALSE(FCore->WatchDogTimer().Enabled());
    EXPECT_EQ(FCore->OnlineTimer().Interval(), 20000);
    EXPECT_EQ(FCore->WatchDogTimer().Interval(), 15000);
    int online = 0, watchdog = 0;
    FCore->SetOnlineTimerHandler([&] { ++online; });
    FCore->SetWatchDogHandler([&] { ++watchdog; });
    Load();
    FCore->ProcessPacket("150000");
    // The accepted packet at time zero starts both timers. The watchdog fires at exactly 15000 ms
    // and not at 14999, and the no-data timer fires at 20000 ms.
    FClock.AdvanceMs(14999);
    FTimers.Poll();
    EXPECT_EQ(watchdog, 0);
    FClock.AdvanceMs(1);
    FTimers.Poll();
    EXPECT_EQ(watchdog, 1);
    EXPECT_EQ(online, 0);
    FClock.AdvanceMs(5000);
    FTimers.Poll();
    EXPECT_EQ(online, 1);
}

TEST_F(MonitorCoreSettingsTest, InitialTimeLineKeepsAKnownOrHiddenVoltage) {
    struct TCase {
        const char* Ini;
        const char* Packet; // a reading before the fill, or empty
        float Volt;         // voltage history afterwards, oldest entry
    } const cases[] = {
        {"[Voltage]\nShow Voltage=0\n", "", 0.0f},
        {"", "150000,52467", 119.9993f},
    };
    for (const TCase& c : cases) {
        Load(c.Ini);
        FCore->StartUp();
        // An empty Packet skips the reading, so in the hidden-voltage case no voltage is ever seen
        // and the oldest entry is 0; in the other case the known voltage reaches the oldest entry.
        if (*c.Packet) {
            FCore->BeginRun();
            FCore->ProcessPacket(c.Packet);
        }
        FCore->FillInitialTimeLine();
        const std::size_t oldest = FCore->VoltLongArray().Size() - 1;
        EXPECT_NEAR(FCore->VoltLongArray()[oldest], c.Volt, 1e-3) << c.Ini << c.Packet;
    }
}
