#include "SimulatedWaiter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
class SimulatedWaiterTest : public ::testing::Test {
protected:
    void SetUp() override { SetClock(&FClock); }
    void TearDown() override { SetClock(nullptr); }

    TManualClock FClock{45000.5};
    TClockTimers FTimers;
};
} // namespace

TEST_F(SimulatedWaiterTest, EveryWaitLastsAtLeastOneSamplePeriodWithoutDrift) {
    TSimulatedWaiter waiter(FClock, FTimers, 10 * 1000.0 / 60);
    for (int i = 0; i < 600; ++i)
        waiter.WaitWithMessages(166);
    // 600 sample periods of 1/6 s are exactly 100 s.
    EXPECT_EQ(FClock.TickMs(), 100000);
    EXPECT_NEAR(FClock.NowUTC(), 45000.5 + 100.0 / 86400, 0.5 / 86400000);
    waiter.WaitWithMessages(2000); // longer waits last as long as asked
    EXPECT_EQ(FClock.TickMs(), 102000);
}

TEST_F(SimulatedWaiterTest, TimersFireAtTheirDueMillisecondInsideAWait) {
    TSimulatedWaiter waiter(FClock, FTimers, 1000.0 / 60);
    std::vector<int64_t> fired;
    auto timer = FTimers.CreateTimer(250, [&] { fired.push_back(FClock.TickMs()); });
    timer->SetEnabled(true);
    waiter.WaitWithMessages(600);
    EXPECT_EQ(fired, (std::vector<int64_t>{250, 500}));
    waiter.ProcessMessages(); // nothing due: nothing fires, the clock stands
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(FClock.TickMs(), 600);
}

TEST_F(SimulatedWaiterTest, AnAbsurdSamplePeriodIsCutToAnHourAndAStopEndsTheWait) {
    // "Cycles per sample" = 2147483647: one reading every 414 days.
    TSimulatedWaiter waiter(FClock, FTimers, 2147483647.0 * 1000 / 60);
    int ticks = 0;
    auto clockTimer = FTimers.CreateTimer(1000, [&] { ++ticks; });
    clockTimer->SetEnabled(true);
    waiter.WaitWithMessages(4294967295u);
    EXPECT_EQ(FClock.TickMs(), 3600 * 1000);
    EXPECT_EQ(ticks, 3600); // every second still ticks, at its own time

    bool stop = false;
    waiter.SetStopCheck([&] { return stop; });
    auto stopper = FTimers.CreateTimer(5000, [&] { stop = true; });
    stopper->SetEnabled(true);
    waiter.WaitWithMessages(4294967295u);
    EXPECT_EQ(FClock.TickMs(), 3600 * 1000 + 5000); // ended by the stop, not by the hour
}
