// The monitor put together from fake ports: packets reach the pipeline and the triggers,
// start-up and ApplySettings reach every part, and a closed link is retried.
#include "MonitorAssembly.h"

#include "MonitorCoreFixture.h"
#include "Playback.h"
#include "TextFile.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Open succeeds exactly when CanOpen is set. Receive hands the packet to DeliverPacket, so it
// reaches whatever the assembly has connected to the port.
class TPacketPort : public TSerialPort {
public:
    void SetPortName(const std::string& name) override { Name = name; }
    bool Open() override {
        IsOpenNow = CanOpen;
        return CanOpen;
    }
    void Close() override { IsOpenNow = false; }
    bool IsOpen() const override { return IsOpenNow; }
    void ClearBuffers() override {}
    // As if the packet had come in on the line.
    void Receive(const std::string& packet) { DeliverPacket(packet); }

    std::string Name;
    bool CanOpen = true;
    bool IsOpenNow = false;
};

// Counts waits and hands each wait's length to DuringWait, which can move the clock or change
// files mid-wait.
class TSilentWaiter : public TWaiter {
public:
    void WaitWithMessages(unsigned ms) override {
        ++Waits;
        if (DuringWait)
            DuringWait(ms);
    }
    int Waits = 0;
    std::function<void(unsigned ms)> DuringWait;
};

class TNoSound : public TSoundPlayer {
public:
    void Play(const std::string&) override {}
};

class MonitorAssemblyTest : public ::testing::Test {
protected:
    // The clock and the settings-file override are set, and the settings written, before the
    // assembly is built, so the assembly reads this file and this time.
    void SetUp() override {
        SetClock(&FClock);
        SetIniFileNameOverride(FDir.File("ondrix.ini"));
        WriteSettings("[Over Under]\nOver Trigger=60.05\n");
        FMonitor = std::make_unique<TMonitorAssembly>(
            TMonitorAssemblyPorts{FView, FSound, FTimers, FPort, FWaiter});
    }
    void TearDown() override {
        // Reverse of SetUp: the assembly goes first, while the overrides it may still use are in
        // place.
        FMonitor.reset();
        SetIniFileNameOverride("");
        SetClock(nullptr);
    }
    // Every settings file starts with [General], holding the temporary data directory and the
    // port, and the extra text follows it.
    void WriteSettings(const std::string& text, const std::string& port = "COM3") {
        WriteWholeFile(FDir.File("ondrix.ini"), "[General]\nData Directory=" + FDir.Dir() +
                                                    "\nCom port=" + port + "\n" + text);
    }
    // The packet is built with the core's current calibration and resolution, so it decodes to f
    // under whatever settings are loaded.
    void Receive(float f, int times) {
        const TMonitorSettings& s = FMonitor->Core().Settings();
        for (int i = 0; i < times; ++i)
            FPort.Receive(TPlayback::SyntheticPacket(f, s.FCalibrationCounts, s.FFreqResolution));
    }
    bool OverActive() const { return FMonitor->Triggers().ActiveTriggers().Contains(tbOver); }

    TTempDir FDir;
    TManualClock FClock{EncodeDateTime({2025, 3, 9, 14, 3, 7, 250})};
    TClockTimers FTimers;
    TRecordingView FView;
    TNoSound FSound;
    TPacketPort FPort;
    TSilentWaiter FWaiter;
    std::unique_ptr<TMonitorAssembly> FMonitor;
};

} // namespace

TEST_F(MonitorAssemblyTest, StartUpReachesCoreTriggersAndLink) {
    FMonitor->StartUp();
    // The [Over Under] threshold written in SetUp reached the core's settings.
    EXPECT_EQ(FMonitor->Core().Settings().FOverThreshold, 60.05f);
    EXPECT_EQ(FPort.Name, "/dev/ttyS2"); // the closed port got the "Com port" device
    EXPECT_FALSE(FMonitor->Link().Online());
    EXPECT_EQ(FView.Panels[spLink], "Offline");
    EXPECT_EQ(FView.Panels[spTriggers], "No active triggers");
    EXPECT_EQ(FMonitor->Core().FreqLongArray()[0], 60.0f);
    // The time line is filled with the clock's current time.
    FMonitor->FillInitialTimeLine();
    EXPECT_DOUBLE_EQ(FMonitor->Core().SampleTimeArray()[0], FClock.NowUTC());
}

TEST_F(MonitorAssemblyTest, PacketsFromThePortRunThePipelineAndTheTriggers) {
    FMonitor->StartUp();
    // Fifteen packets at 60.1 against the 60.05 threshold activate Over, and the read-out shows
    // "60.100".
    Receive(60.1f, 15);
    EXPECT_EQ(FMonitor->Core().TotalPackets(), 15);
    EXPECT_EQ(FView.Readouts[TReadout::Freq], "60.100");
    EXPECT_TRUE(OverActive());
    // Once the assembly is gone the port's packets go nowhere.
    FMonitor.reset();
    FPort.Receive("150000");
}

TEST_F(MonitorAssemblyTest, ApplySettingsReachesEveryPartAndKeepsTheRun) {
    FMonitor->StartUp();
    FMonitor->Link().mnuControlStartClick();
    ASSERT_TRUE(FMonitor->Link().Online());
    // 60.02 stays under the 60.05 threshold.
    Receive(60.02f, 12);
    ASSERT_FALSE(OverActive());

    WriteSettings("[Over Under]\nOver Trigger=60.01\n", "COM5");
    FMonitor->ApplySettings();
    EXPECT_EQ(FMonitor->Core().Settings().FOverThreshold, 60.01f);
    // After ApplySettings the frequency history is seeded with the last known frequency, not reset
    // to a fixed value.
    EXPECT_EQ(FMonitor->Core().FreqLongArray()[0], FMonitor->Core().LastKnownFreq());
    EXPECT_TRUE(FMonitor->Link().Online());
    EXPECT_EQ(FPort.Name, "/dev/ttyS2"); // an open port keeps its device
    Receive(60.02f, 1);
    // The same 60.02 is now above the new 60.01 threshold, so the triggers read the new threshold
    // without a new run.
    EXPECT_TRUE(OverActive()); // the triggers read the new threshold

    FMonitor->Link().mnuControlStartClick(); // offline: the port closes
    FMonitor->ApplySettings();
    // Once closed, the port takes the new "Com port" setting: COM5 is expected as /dev/ttyS4.
    EXPECT_EQ(FPort.Name, "/dev/ttyS4");
}

TEST_F(MonitorAssemblyTest, ReadingsThatCannotBeWrittenAtTheEndAreTriedForFiveSecondsThenReported) {
    FMonitor->StartUp();
    FMonitor->Link().mnuControlStartClick();
    // The hour's file cannot be created: a folder has its name.
    const std::string hourly = FMonitor->Core().GetHourlyFileName();
    std::filesystem::create_directory(hourly);
    // Three readings 100 ms apart, at 14:03:07.250, .350 and .450, all stay pending because a
    // folder has the file's name.
    for (int i = 0; i < 3; ++i) {
        Receive(60.0f, 1);
        FClock.AdvanceMs(100);
    }
    ASSERT_EQ(FMonitor->Core().PendingWrites().Waiting(), 3u);
    int64_t waitedMs = 0;
    // Each wait moves the clock and fires due timers, so pending writes are retried while
    // CloseForExit waits.
    FWaiter.DuringWait = [&](unsigned ms) {
        waitedMs += ms;
        FClock.AdvanceMs(ms);
        FTimers.Poll();
        Receive(60.0f, 1); // a port left open gives no more readings to lose
    };
    // CloseForExit waits FinalWritesMs in all, closes the port and returns one message for the
    // readings it could not write. The message gives the count, the first and last times in UTC
    // and the data directory.
    const std::vector<std::string> lost = FMonitor->CloseForExit();
    EXPECT_EQ(waitedMs, TMonitorAssembly::FinalWritesMs);
    EXPECT_FALSE(FPort.IsOpenNow);
    const std::vector<std::string> expected{
        "3 readings from 2025-03-09 14:03:07.250 UTC to 2025-03-09 14:03:07.450 UTC could not "
        "be written to " +
        FDir.Dir() + " and are lost"};
    EXPECT_EQ(lost, expected);
    const std::vector<std::string> log = ReadFileLines(FDir.File("Ondrixlog.txt"));
    ASSERT_FALSE(log.empty());
    // The same message is appended to the log file after " - ".
    EXPECT_NE(log.back().find(" - " + expected[0]), std::string::npos) << log.back();
}

TEST_F(MonitorAssemblyTest, ReadingsWrittenWithinTheLastSecondsAreNotReported) {
    FMonitor->StartUp();
    const std::string hourly = FMonitor->Core().GetHourlyFileName();
    std::filesystem::create_directory(hourly);
    FMonitor->Core().BeginRun();
    Receive(60.0f, 4);
    FWaiter.DuringWait = [&](unsigned ms) {
        FClock.AdvanceMs(ms);
        // Removing the folder lets the next retry write all four readings. CloseForExit then stops
        // after its 8th wait and reports nothing.
        if (FWaiter.Waits == 8) // two seconds into the end, the folder is moved away
            std::filesystem::remove(hourly);
    };
    EXPECT_TRUE(FMonitor->CloseForExit().empty());
    EXPECT_EQ(ReadFileLines(hourly).size(), 4u);
    EXPECT_EQ(FWaiter.Waits, 8);
}

TEST_F(MonitorAssemblyTest, OnlyAClosedOfflineLinkIsRetried) {
    FMonitor->StartUp();
    FPort.CanOpen = false;
    // A failing retry behaves like the menu command: one warning, and the link stays offline.
    FMonitor->RetryClosedLink();
    EXPECT_FALSE(FMonitor->Link().Online());
    EXPECT_EQ(FView.Warnings, std::vector<std::string>{"Cannot open port!"});

    FPort.CanOpen = true;
    FMonitor->RetryClosedLink();
    EXPECT_TRUE(FMonitor->Link().Online());
    // RetryClosedLink does nothing while the link is online.
    FMonitor->RetryClosedLink(); // online: nothing happens
    EXPECT_TRUE(FMonitor->Link().Online());
}

TEST_F(MonitorAssemblyTest, PlaybackRunsThroughThePipelineAtTheRecordersPace) {
    FMonitor->StartUp();
    WriteWholeFile(FDir.File("play.txt"), "60.01\n0\nabc\n59.99\n60.02\n");
    // The stop callback returns true on its fifth call, and this run ends with 2 readings played
    // and 2 waits. The full run without the callback counts 3 readings from the 5 lines, and a
    // missing file throws EFileError.
    int asked = 0;
    EXPECT_EQ(FMonitor->PlaybackFile(FDir.File("play.txt"), [&] { return ++asked > 4; }), 2);
    EXPECT_EQ(FMonitor->Core().TotalPackets(), 2);
    EXPECT_EQ(FWaiter.Waits, 2);
    EXPECT_EQ(FMonitor->PlaybackFile(FDir.File("play.txt")), 3);
    EXPECT_THROW(FMonitor->PlaybackFile(FDir.File("missing.txt")), EFileError);
}

namespace {

// A publishing service that is on while its flag is, and keeps what it is handed.
class TRecordingPublishing : public TPublishService, public TPublishPort {
public:
    // Start and Apply hand back the feed only while On is set, and nullptr otherwise; the assembly
    // then publishes nothing.
    TPublishFeed* Start(const std::string&) override {
        ++Starts;
        return On ? &Feed : nullptr;
    }
    TPublishFeed* Apply(const std::string&) override {
        ++Applies;
        return On ? &Feed : nullptr;
    }
    void Stop() override { ++Stops; }
    void WriteNotes() override { ++Notes; }
    void Publish(TPublishMessage&& message) override { Messages.push_back(std::move(message)); }
    // Counts the kept messages of one kind.
    int Count(TPublishKind kind) const {
        return static_cast<int>(std::count_if(Messages.begin(), Messages.end(),
                                              [&](const auto& m) { return m.Kind == kind; }));
    }

    bool On = true;
    int Starts = 0, Applies = 0, Stops = 0, Notes = 0;
    TPublishFeed Feed{*this, 1};
    std::vector<TPublishMessage> Messages;
};

class MonitorAssemblyPublishingTest : public MonitorAssemblyTest {
protected:
    void SetUp() override {
        MonitorAssemblyTest::SetUp();
        FMonitor.reset(); // the port takes one assembly's packets at a time
        FMonitor = std::make_unique<TMonitorAssembly>(
            TMonitorAssemblyPorts{FView, FSound, FTimers, FPort, FWaiter, &FPublishing});
    }
    TRecordingPublishing FPublishing;
};

} // namespace

TEST_F(MonitorAssemblyPublishingTest, ReadingsAndActiveTriggersFlowUntilPublishingStops) {
    FMonitor->StartUp();
    EXPECT_EQ(FPublishing.Starts, 1);
    // Starting publishes the trigger state once, before any reading.
    ASSERT_EQ(FPublishing.Count(TPublishKind::Active), 1); // the state at start
    EXPECT_EQ(FPublishing.Messages[0].Payload, "No active triggers");
    FMonitor->Core().BeginRun();
    Receive(60.0f, 5);
    // 5 + 12 packets give 17 reading messages, one per packet. The last Active message must match
    // the trigger bank's current text.
    Receive(60.08f, 12); // enough for the median to follow
    EXPECT_TRUE(OverActive());
    EXPECT_EQ(FPublishing.Count(TPublishKind::Reading), 17);
    // Searching from the end finds the most recent trigger-state message.
    const auto active = std::find_if(FPublishing.Messages.rbegin(), FPublishing.Messages.rend(),
                                     [](const auto& m) { return m.Kind == TPublishKind::Active; });
    ASSERT_NE(active, FPublishing.Messages.rend());
    EXPECT_EQ(active->Payload, FMonitor->Triggers().ActiveTriggersText()); // "Over,Delta+"

    FMonitor->StopPublishing();
    EXPECT_EQ(FPublishing.Stops, 1);
    Receive(60.0f, 3);
    // After StopPublishing, further packets add no reading messages.
    EXPECT_EQ(FPublishing.Count(TPublishKind::Reading), 17); // nothing after the stop
}

TEST_F(MonitorAssemblyPublishingTest, ApplySettingsHandsOverWhatTheServiceNowSays) {
    FMonitor->StartUp();
    FMonitor->Core().BeginRun();
    // With the service off, Apply returns no feed and readings stop. When it is on again, the next
    // ApplySettings restores them.
    FPublishing.On = false;
    FMonitor->ApplySettings();
    EXPECT_EQ(FPublishing.Applies, 1);
    Receive(60.0f, 3);
    EXPECT_EQ(FPublishing.Count(TPublishKind::Reading), 0);
    FPublishing.On = true;
    FMonitor->ApplySettings();
    Receive(60.0f, 3);
    EXPECT_EQ(FPublishing.Count(TPublishKind::Reading), 3);
}

TEST_F(MonitorAssemblyPublishingTest, NotesAreWrittenOnceASecondAndTheEndClosesPortAndPublishing) {
    FMonitor->StartUp();
    // Three one-second polls give three note writes, even with the link offline.
    for (int i = 0; i < 3; ++i) {
        FClock.AdvanceMs(1000);
        FTimers.Poll();
    }
    EXPECT_EQ(FPublishing.Notes, 3);
    FMonitor->Link().mnuControlStartClick();
    ASSERT_TRUE(FPort.IsOpenNow);
    // CloseForExit closes the open port and stops publishing once.
    FMonitor->CloseForExit();
    EXPECT_FALSE(FPort.IsOpenNow);
    EXPECT_EQ(FPublishing.Stops, 1);
}
