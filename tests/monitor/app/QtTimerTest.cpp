#include "QtTimerFactory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Runs the event loop for ms.
void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
} // namespace

TEST(QtTimerTest, FiresWhileEnabledAndKeepsItsPeriodWhenEnabledAgain) {
    TQtTimerFactory factory;
    int fired = 0;
    auto timer = factory.CreateTimer(50, [&] { ++fired; });
    EXPECT_FALSE(timer->Enabled());
    Spin(120); // created disabled
    EXPECT_EQ(fired, 0);

    QElapsedTimer sinceEnabled;
    sinceEnabled.start();
    timer->SetInterval(1000);
    timer->SetEnabled(true);
    Spin(600);
    // Enabling an enabled timer or giving it its own interval again does not restart it:
    // it fires 1000 ms after the first enable, not 1000 ms after these calls.
    timer->SetEnabled(true);
    timer->SetInterval(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 3000));
    EXPECT_LT(sinceEnabled.elapsed(), 1500);
    timer->SetEnabled(false);
    Spin(1100);
    EXPECT_EQ(fired, 1);
}

TEST(QtTimerTest, NewIntervalRestartsAndZeroNeverFires) {
    TQtTimerFactory factory;
    int fired = 0;
    auto timer = factory.CreateTimer(0, [&] { ++fired; });
    timer->SetEnabled(true);
    Spin(100);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer->Enabled());

    timer->SetInterval(5000);
    Spin(50);
    timer->SetInterval(40); // a running timer given another interval starts afresh
    EXPECT_EQ(timer->Interval(), 40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired >= 2; }, 1000));
    timer->SetInterval(-1);
    const int before = fired;
    Spin(120);
    EXPECT_EQ(fired, before);
}
