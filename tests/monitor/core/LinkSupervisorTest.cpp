/*
 * Tests TLinkSupervisor. It opens and closes a serial port on the menu command and keeps the link
 * panel and the menu caption in step. It goes offline after 20 s without packets, and its watchdog
 * restarts the link 15 s after the last accepted reading. After a port error it retries with a
 * back-off, and each clock tick shows the clock, the uptime and the bad-packet percentage. The
 * fakes count port calls and fail on demand, and a waiter records each wait and runs a hook inside
 * it. Time moves only through Advance, which moves FClock and then polls FTimers.
 */
#include "LinkSupervisor.h"

#include "MonitorCoreFixture.h"

#include <functional>

namespace {

// Open counts every try, including failing ones, and LastError is empty only while the port can be
// opened.
class TFakeSerialPort : public TSerialPort {
public:
    void SetPortName(const std::string& name) override { Name = name; }
    bool Open() override {
        ++Opens;
        if (!CanOpen)
            return false;
        IsOpenNow = true;
        return true;
    }
    void Close() override {
        ++Closes;
        IsOpenNow = false;
    }
    bool IsOpen() const override { return IsOpenNow; }
    void ClearBuffers() override { ++Clears; }
    std::string LastError() const override { return CanOpen ? "" : "No such file or directory"; }

    std::string Name;
    bool CanOpen = true;
    bool IsOpenNow = false;
    int Opens = 0, Closes = 0, Clears = 0;
};

// Records each wait's length and then runs DuringWait, so a test can act, check state or throw
// while the supervisor is inside its wait.
class TFakeWaiter : public TWaiter {
public:
    void WaitWithMessages(unsigned milliseconds) override {
        Waits.push_back(milliseconds);
        if (DuringWait)
            DuringWait();
    }
    std::vector<unsigned> Waits;
    std::function<void()> DuringWait;
};

class TLinkView : public TRecordingView {
public:
    void SetOnlineMenuCaption(const std::string& caption) override { MenuCaption = caption; }
    std::string MenuCaption;
};

class LinkSupervisorTest : public MonitorCoreFixture {
protected:
    // The supervisor is built after the fixture has made the core and is handed the fixture's
    // clock timers. Load sets COM3, and ResetLinkState then puts the offline texts in place for
    // the first checks.
    void SetUp() override {
        MonitorCoreFixture::SetUp();
        // The supervision talks to its own recording view; the core keeps the fixture's.
        FLink = std::make_unique<TLinkSupervisor>(*FCore, FPort, FLinkView, FWaiter, FTimers);
        Load("[General]\nCom port=COM3\n");
        FLink->ResetLinkState();
    }
    void TearDown() override {
        // The supervisor holds references to the core and the fakes, so it is destroyed before the
        // fixture tears the core down.
        FLink.reset();
        MonitorCoreFixture::TearDown();
    }
    // Moves the clock first so that the poll sees every timer now due and fires it.
    void Advance(int64_t ms) {
        FClock.AdvanceMs(ms);
        FTimers.Poll();
    }
    // Message strips each log line's prefix, so the tests can compare message text alone.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        for (const std::string& line : LogLines())
            messages.push_back(Message(line));
        return messages;
    }

    TFakeSerialPort FPort;
    TFakeWaiter FWaiter;
    TLinkView FLinkView;
    std::unique_ptr<TLinkSupervisor> FLink;
};

using TMessages = std::vector<std::string>;

} // namespace

TEST_F(LinkSupervisorTest, GoingOnlineAndOfflineSetsTheTexts) {
    EXPECT_EQ(FLinkView.Panels[spLink], "Offline");
    EXPECT_EQ(FLinkView.MenuCaption, "&Go Online");
    // One good and one bad packet before going online, so the test can show that going online
    // zeroes the counts.
    FCore->ProcessPacket("150000"); // counts from an earlier run are zeroed on going online
    FCore->ProcessPacket("abc");

    FLink->mnuControlStartClick();
    EXPECT_TRUE(FLink->Online());
    EXPECT_TRUE(FPort.IsOpenNow);
    // The "Com port" setting COM3 is expected to reach the port as /dev/ttyS2.
    EXPECT_EQ(FPort.Name, "/dev/ttyS2");
    EXPECT_EQ(FPort.Clears, 1);
    EXPECT_EQ(FLinkView.Panels[spLink], "Online");
    EXPECT_EQ(FLinkView.MenuCaption, "&Go Offline");
    EXPECT_EQ(FLinkView.Readouts[TReadout::Uptime], "0:00:00");
    EXPECT_EQ(FLinkView.Readouts[TReadout::BadPct], "0.0%");
    EXPECT_EQ(FCore->TotalPackets(), 0);
    EXPECT_EQ(FCore->DataDiscards(), 0);
    EXPECT_TRUE(FCore->FirstReading());
    EXPECT_TRUE(FCore->VoltFirstReading());
    EXPECT_TRUE(FCore->OnlineTimer().Enabled());
    // The clock has not moved, so the online start is the fixture's start time.
    EXPECT_DOUBLE_EQ(FLink->OnlineStartTime(), StartTime());

    FLink->mnuControlStartClick();
    EXPECT_FALSE(FLink->Online());
    EXPECT_FALSE(FPort.IsOpenNow);
    EXPECT_EQ(FLinkView.Panels[spLink], "Offline");
    EXPECT_EQ(FLinkView.MenuCaption, "&Go Online");
    EXPECT_FALSE(FCore->OnlineTimer().Enabled());
    EXPECT_EQ(LogMessages(),
              (TMessages{"Bad packet (parse error): abc", "Going online.", "Going offline."}));
}

// The message box shows the short text, while the log adds the device name and the port's
// LastError.
TEST_F(LinkSupervisorTest, PortThatCannotBeOpenedChangesNothingAndIsLoggedWithItsReason) {
    FPort.CanOpen = false;
    FLink->mnuControlStartClick();
    EXPECT_EQ(FLinkView.Warnings, TMessages{"Cannot open port!"});
    EXPECT_FALSE(FLink->Online());
    EXPECT_EQ(FLinkView.Panels[spLink], "Offline");
    EXPECT_EQ(FLinkView.MenuCaption, "&Go Online");
    EXPECT_FALSE(FCore->OnlineTimer().Enabled());
    EXPECT_EQ(FPort.Clears, 0);
    EXPECT_EQ(LogMessages(), TMessages{"Cannot open port! /dev/ttyS2: No such file or directory"});
}

TEST_F(LinkSupervisorTest, NoDataTimerFiresAfterTwentySecondsWithoutPackets) {
    FLink->mnuControlStartClick();
    // Rejected packets keep the no-data timer from running out, and since they never
    // re-arm the watchdog, neither timer touches the link.
    for (int i = 0; i < 3; ++i) {
        Advance(19000);
        FCore->ProcessPacket("junk");
    }
    Advance(19999);
    EXPECT_TRUE(FLink->Online());
    EXPECT_EQ(FLinkView.Panels[spLink], "Online");
    EXPECT_TRUE(FWaiter.Waits.empty());
    Advance(1);
    EXPECT_FALSE(FLink->Online());
    EXPECT_EQ(FLinkView.Panels[spLink], "Offline - no data");
    EXPECT_EQ(LogMessages().back(), "Offline - no data received.");
    EXPECT_FALSE(FCore->OnlineTimer().Enabled());
    // The port stays open and the menu still offers going offline ...
    EXPECT_TRUE(FPort.IsOpenNow);
    EXPECT_EQ(FLinkView.MenuCaption, "&Go Offline");
    // ... but the item goes online again without closing it.
    FLink->mnuControlStartClick();
    EXPECT_TRUE(FLink->Online());
    EXPECT_EQ(FPort.Closes, 0);
    EXPECT_EQ(FLinkView.Panels[spLink], "Online");
}

// With no accepted reading the watchdog is never armed, so it never waits.
TEST_F(LinkSupervisorTest, SilentDeviceGetsNoDataAfterTwentySeconds) {
    FLink->mnuControlStartClick();
    Advance(20000);
    EXPECT_EQ(FLinkView.Panels[spLink], "Offline - no data");
    EXPECT_TRUE(FWaiter.Waits.empty()); // the watchdog never ran: no reading was accepted
}

TEST_F(LinkSupervisorTest, WatchdogRestartsTheLinkFifteenSecondsAfterTheLastReading) {
    FLink->mnuControlStartClick();
    FCore->ProcessPacket("150000");
    int closesDuringWait = -1;
    // Inside the restart wait the link is marked Restarting and the port is closed. A second
    // watchdog firing during the wait must neither close again nor start a second wait.
    FWaiter.DuringWait = [&] {
        EXPECT_TRUE(FLink->Restarting());
        EXPECT_FALSE(FPort.IsOpenNow);
        // The watchdog firing again during its own wait does nothing.
        closesDuringWait = FPort.Closes;
        FLink->tmrWatchDogTimer();
        EXPECT_EQ(FPort.Closes, closesDuringWait);
        EXPECT_TRUE(FWaiter.Waits.size() == 1);
    };
    // 14999 ms after the reading nothing happens, and at 15000 ms the restart closes the port and
    // waits 2000 ms before reopening.
    Advance(14999);
    EXPECT_TRUE(FWaiter.Waits.empty());
    Advance(1);
    EXPECT_EQ(FWaiter.Waits, std::vector<unsigned>{2000});
    EXPECT_EQ(closesDuringWait, 1);
    EXPECT_FALSE(FLink->Restarting());
    EXPECT_TRUE(FLink->Online());
    EXPECT_TRUE(FPort.IsOpenNow);
    EXPECT_TRUE(FCore->FirstReading()); // a new run: the next reading reseeds
    EXPECT_EQ(LogMessages(),
              (TMessages{"Going online.", "No frequency change for 15 s, restarting.",
                         "Going offline.", "Going online."}));
}

TEST_F(LinkSupervisorTest, WatchdogDoesNothingWhileOffline) {
    FLink->mnuControlStartClick();
    FCore->ProcessPacket("150000");
    FLink->mnuControlStartClick(); // offline; the watchdog keeps running but must stay idle
    Advance(15000);
    FLink->tmrWatchDogTimer();
    EXPECT_TRUE(FWaiter.Waits.empty());
    EXPECT_EQ(FPort.Opens, 1);
    EXPECT_EQ(LogMessages(), (TMessages{"Going online.", "Going offline."}));
}

// The reopen fails inside the wait, so the link ends offline with a warning and Restarting
// cleared. Another 15 s brings no second restart wait.
TEST_F(LinkSupervisorTest, WatchdogThatCannotReopenLeavesTheLinkOffline) {
    FLink->mnuControlStartClick();
    FCore->ProcessPacket("150000");
    FWaiter.DuringWait = [&] { FPort.CanOpen = false; };
    Advance(15000);
    EXPECT_EQ(FLinkView.Warnings, TMessages{"Cannot open port!"});
    EXPECT_FALSE(FLink->Online());
    EXPECT_FALSE(FLink->Restarting());
    EXPECT_EQ(FLinkView.Panels[spLink], "Offline");
    Advance(15000);
    EXPECT_EQ(FWaiter.Waits.size(), 1u);
}

// Restarting must be cleared even when the wait throws; otherwise every later watchdog firing
// would be ignored.
TEST_F(LinkSupervisorTest, WatchdogClearsRestartingWhenTheWaitThrows) {
    FLink->mnuControlStartClick();
    FCore->ProcessPacket("150000");
    FWaiter.DuringWait = [] { throw std::runtime_error("window closed"); };
    EXPECT_THROW(FLink->tmrWatchDogTimer(), std::runtime_error);
    EXPECT_FALSE(FLink->Restarting());
}

// Hours are not wrapped at 24: 100000 s = 27 h 46 min 40 s gives "27:46:40", and a negative count
// shows "0:00:00".
TEST(LinkSupervisorFormatTest, FormatUptime) {
    struct TCase {
        int64_t Seconds;
        const char* Text;
    };
    for (const TCase c :
         {TCase{0, "0:00:00"}, TCase{59, "0:00:59"}, TCase{61, "0:01:01"}, TCase{3600, "1:00:00"},
          TCase{100000, "27:46:40"}, TCase{360000, "100:00:00"}, TCase{-5, "0:00:00"}})
        EXPECT_EQ(TLinkSupervisor::FormatUptime(c.Seconds), c.Text) << c.Seconds;
}

// 1 of 3 is 33.33…, shown as "33.3%". A total of zero gives an em dash instead of dividing by
// zero.
TEST(LinkSupervisorFormatTest, FormatBadPercentage) {
    struct TCase {
        int64_t Total, Discards;
        const char* Text;
    };
    for (const TCase c : {TCase{10, 3, "30.0%"}, TCase{3, 1, "33.3%"}, TCase{1000, 0, "0.0%"},
                          TCase{7, 7, "100.0%"}, TCase{0, 0, "\u2014"}})
        EXPECT_EQ(TLinkSupervisor::FormatBadPercentage(c.Total, c.Discards), c.Text);
}

TEST_F(LinkSupervisorTest, ClockTickShowsTimeUptimeAndBadPercentage) {
    FLink->mnuControlStartClick();
    EXPECT_EQ(FLinkView.Readouts[TReadout::BadPct], "0.0%");
    const int redrawsOnline = FView.Redraws + FLinkView.Redraws;
    // The first tick comes with no packets, so the total is 0 and the percentage turns from "0.0%"
    // to the dash. The clock panel shows the start time 14:03:07.250 plus one second.
    Advance(1000); // the clock tick, before any packet
    EXPECT_EQ(FLinkView.Readouts[TReadout::BadPct], "\u2014");
    EXPECT_EQ(FLinkView.Panels[spClock], "14:03:08");
    EXPECT_EQ(FLinkView.Readouts[TReadout::Uptime], "0:00:01");
    EXPECT_EQ(FView.Redraws + FLinkView.Redraws, redrawsOnline); // online: the chart waits

    for (int i = 0; i < 10; ++i)
        FCore->ProcessPacket(i % 3 == 0 && i > 0 ? "x" : "150000");
    EXPECT_EQ(FCore->DataDiscards(), 3);
    FLink->tmrClockTimer();
    EXPECT_EQ(FLinkView.Readouts[TReadout::BadPct], "30.0%");

    // A comma decimal and a period time separator change both the percentage and the clock panel.
    SetUserFormat(TFormatSettings{",", ".", "-"});
    FLink->tmrClockTimer();
    EXPECT_EQ(FLinkView.Readouts[TReadout::BadPct], "30,0%");
    EXPECT_EQ(FLinkView.Panels[spClock], "14.03.08");
}

TEST_F(LinkSupervisorTest, UptimeCountsOnTheTickAndOfflineTicksRedrawTheChart) {
    FLink->mnuControlStartClick();
    // Keep the link from the no-data and watchdog timers: this is about the clock only.
    FCore->SetOnlineTimerHandler(nullptr);
    // 99999.7 s after going online, the tick shows "27:46:40".
    FClock.AdvanceMs(100000 * 1000LL - 300);
    FLink->tmrClockTimer();
    EXPECT_EQ(FLinkView.Readouts[TReadout::Uptime], "27:46:40");
    // Setting the calendar clock back does not make the uptime jump.
    FClock.SetUTC(StartTime());
    FLink->tmrClockTimer();
    EXPECT_EQ(FLinkView.Readouts[TReadout::Uptime], "27:46:40");

    FLink->mnuControlStartClick();
    const int before = FLinkView.Redraws;
    FLink->tmrClockTimer();
    FLink->tmrClockTimer();
    // While offline, each tick redraws the chart once.
    EXPECT_EQ(FLinkView.Redraws, before + 2);
    EXPECT_EQ(FLinkView.Readouts[TReadout::Uptime], "27:46:40"); // offline: uptime stops
}

TEST_F(LinkSupervisorTest, CloseForExitClosesOnlyAnOnlinePort) {
    FLink->CloseForExit();
    EXPECT_EQ(FPort.Closes, 0);
    FLink->mnuControlStartClick();
    FLink->CloseForExit();
    EXPECT_EQ(FPort.Closes, 1);
}

TEST_F(LinkSupervisorTest, APortClosedOnAnErrorIsTriedEverySecondForAMinuteThenEveryFifteen) {
    FLink->mnuControlStartClick(); // online
    FPort.IsOpenNow = false;       // the device went away and the port closed itself
    FPort.CanOpen = false;
    // The error puts the link into reconnect mode without any menu action.
    FLink->PortClosedOnError("Input/output error");
    EXPECT_TRUE(FLink->Reconnecting());
    std::vector<int64_t> tries; // ms after the error
    int opens = FPort.Opens;
    // Polling every 100 ms for 100 s records when a try happened. Tries come every 1000 ms up to
    // 60000, then every 15000: at 75000 and 90000.
    for (int64_t t = 100; t <= 100000; t += 100) {
        Advance(100);
        if (FPort.Opens != opens)
            tries.push_back(t);
        opens = FPort.Opens;
    }
    std::vector<int64_t> expected;
    for (int64_t t = 1000; t <= 60000; t += 1000)
        expected.push_back(t);
    expected.insert(expected.end(), {75000, 90000});
    EXPECT_EQ(tries, expected);

    FPort.CanOpen = true; // back: the next try opens it and a new run starts
    // The next 15-second try, at 105000 ms, succeeds and starts a new run.
    Advance(15000);
    EXPECT_TRUE(FPort.IsOpenNow);
    EXPECT_TRUE(FLink->Online());
    EXPECT_FALSE(FLink->Reconnecting());
    EXPECT_EQ(LogMessages(), (TMessages{"Going online.", "Port error: Input/output error; closed",
                                        "Offline - no data received.", "Going online."}));
    // Retries show no message box; only the user's own failing open shows one.
    EXPECT_TRUE(FLinkView.Warnings.empty()) << "no message box for a try of the back-off";
}

TEST_F(LinkSupervisorTest, ADeviceBackAfterTenOrThirtySecondsIsReopenedWithinASecond) {
    // 59500 ms is still inside the minute of one-second tries, so each device must be reopened
    // within 1000 ms of its return.
    for (const int64_t awayMs : {10000, 30000, 59500}) {
        FLink->mnuControlStartClick();
        ASSERT_TRUE(FLink->Online());
        FPort.IsOpenNow = false;
        FPort.CanOpen = false;
        FLink->PortClosedOnError("Input/output error");
        Advance(awayMs);
        FPort.CanOpen = true;
        int64_t waited = 0;
        // The 20000 ms cap ends the loop even if the port never reopens, so the check below fails
        // instead of hanging.
        while (!FLink->Online() && waited < 20000) {
            Advance(100);
            waited += 100;
        }
        EXPECT_LE(waited, 1000) << "away " << awayMs << " ms";
        // Going offline ends the tries and leaves the link ready for the next round.
        FLink->mnuControlStartClick(); // offline for the next round
    }
}

// A watchdog restart that cannot reopen the port starts the quick tries. 40 s later the supervisor
// is still inside the first minute, so the return is caught within one second.
TEST_F(LinkSupervisorTest, AFailedWatchdogRestartStartsTheMinuteOfQuickTries) {
    FLink->mnuControlStartClick();
    FCore->ProcessPacket("150000");
    FWaiter.DuringWait = [&] { FPort.CanOpen = false; };
    Advance(15000); // the watchdog cannot reopen the port
    ASSERT_FALSE(FLink->Online());
    EXPECT_TRUE(FLink->Reconnecting());
    Advance(40000);
    FPort.CanOpen = true;
    Advance(1000);
    EXPECT_TRUE(FLink->Online());
}

TEST_F(LinkSupervisorTest, GoingOfflineEndsTheTries) {
    FLink->mnuControlStartClick();
    FPort.IsOpenNow = false;
    FLink->PortClosedOnError("Input/output error");
    FLink->mnuControlStartClick(); // the user goes offline
    EXPECT_FALSE(FLink->Reconnecting());
    const int opens = FPort.Opens;
    for (int i = 0; i < 200; ++i)
        Advance(100);
    // Twenty seconds of polling after going offline bring no further opens.
    EXPECT_EQ(FPort.Opens, opens);
    EXPECT_FALSE(FLink->Online());
}
