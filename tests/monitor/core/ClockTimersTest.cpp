/*
 * Timers run on a manual clock that the fixture installs in SetUp and removes in TearDown. Advance
 * moves the clock and then polls, since a timer fires only from Poll. A timer fires once its
 * interval has passed after it is enabled and then once each interval. Enabling it again keeps its
 * schedule, and a different interval restarts it. A long gap gives one firing per poll, and a
 * destroyed timer is dropped.
 */
#include "ClockTimers.h"

#include "Clock.h"

#include <gtest/gtest.h>

namespace {

class ClockTimersTest : public ::testing::Test {
protected:
    TManualClock FClock;
    TClockTimers FTimers;
    int FFired = 0;
    std::unique_ptr<TTimer> FTimer = FTimers.CreateTimer(3000, [this] { ++FFired; });

    void SetUp() override { SetClock(&FClock); }
    void TearDown() override { SetClock(nullptr); }
    void Advance(int ms) {
        FClock.AdvanceMs(ms);
        FTimers.Poll();
    }
};

TEST_F(ClockTimersTest, FiresAfterItsIntervalAndAgainEachPeriod) {
    FTimer->SetEnabled(true);
    Advance(2999);
    EXPECT_EQ(FFired, 0);
    Advance(1);
    EXPECT_EQ(FFired, 1);
    Advance(3000);
    EXPECT_EQ(FFired, 2);
}

TEST_F(ClockTimersTest, EnablingARunningTimerKeepsItsSchedule) {
    FTimer->SetEnabled(true);
    Advance(2000);
    FTimer->SetEnabled(true);
    Advance(1000);
    EXPECT_EQ(FFired, 1);
}

TEST_F(ClockTimersTest, ChangedIntervalRestartsUnchangedDoesNot) {
    FTimer->SetEnabled(true);
    Advance(2000);
    FTimer->SetInterval(3000);
    Advance(1000);
    EXPECT_EQ(FFired, 1);
    Advance(1000);
    // A new interval restarts counting from now, so it fires 2000 ms later. Setting the same 3000
    // above did not restart it.
    FTimer->SetInterval(2000);
    Advance(1999);
    EXPECT_EQ(FFired, 1);
    Advance(1);
    EXPECT_EQ(FFired, 2);
}

TEST_F(ClockTimersTest, ZeroIntervalOrDisabledNeverFires) {
    FTimer->SetInterval(0);
    FTimer->SetEnabled(true);
    Advance(100000);
    FTimer->SetInterval(10);
    FTimer->SetEnabled(false);
    Advance(100000);
    EXPECT_EQ(FFired, 0);
}

TEST_F(ClockTimersTest, FiresOnlyWhenPolledAndOncePerPoll) {
    FTimer->SetEnabled(true);
    // Ten seconds pass with no poll and nothing fires. The one poll then fires once, not three
    // times.
    FClock.AdvanceMs(10000);
    EXPECT_EQ(FFired, 0);
    FTimers.Poll();
    EXPECT_EQ(FFired, 1);
}

TEST_F(ClockTimersTest, AHandlerThatDisablesItsTimerMakesItOneShot) {
    std::unique_ptr<TTimer> oneShot;
    oneShot = FTimers.CreateTimer(500, [&] {
        oneShot->SetEnabled(false);
        ++FFired;
    });
    oneShot->SetEnabled(true);
    Advance(500);
    Advance(500);
    EXPECT_EQ(FFired, 1);
    EXPECT_FALSE(oneShot->Enabled());
}

TEST_F(ClockTimersTest, ADestroyedTimerIsForgotten) {
    FTimer->SetEnabled(true);
    FTimer.reset();
    EXPECT_NO_FATAL_FAILURE(Advance(5000));
    EXPECT_EQ(FFired, 0);
}

} // namespace
