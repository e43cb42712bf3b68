#include "FrameLimiter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr int IntervalMs = 50;

// A widget that notes when it was painted.
struct TPainted : QWidget {
    std::vector<qint64> At;
    QElapsedTimer Clock;
    TPainted() { Clock.start(); }
    void paintEvent(QPaintEvent*) override { At.push_back(Clock.elapsed()); }
};

struct TWindow {
    QWidget Window;
    TPainted* Child = new TPainted;
    TFrameLimiter* Limiter = nullptr;
    explicit TWindow(int intervalMs = IntervalMs) {
        Window.resize(200, 100);
        Child->setParent(&Window);
        Child->setGeometry(10, 10, 100, 50);
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        QApplication::processEvents();
        Limiter = new TFrameLimiter(&Window, intervalMs);
    }
};

} // namespace

TEST(FrameLimiterTest, ChangesFasterThanTheIntervalShareFramesAndTheLastOneIsPainted) {
    TWindow w;
    // Idle: the first change is painted at the next turn of the event loop.
    w.Child->At.clear();
    w.Child->update();
    QApplication::processEvents();
    ASSERT_EQ(w.Child->At.size(), 1u);

    // A change every 2 ms for 400 ms, as readings at a fast pace would bring.
    QElapsedTimer clock;
    clock.start();
    qint64 lastChange = 0;
    while (clock.elapsed() < 400) {
        w.Child->update();
        lastChange = w.Child->Clock.elapsed();
        QTest::qWait(2);
    }
    QTest::qWait(3 * IntervalMs);
    const std::vector<qint64>& at = w.Child->At;
    // 400 ms hold at most 9 frames 50 ms apart, the one before them included.
    EXPECT_LE(at.size(), 10u);
    EXPECT_GE(at.size(), 3u) << "frames still come while changes go on";
    // Paints are noted a little after their frame starts, later on a busy machine; without
    // the limit they would come every 2 ms.
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], IntervalMs - 10) << "frame " << i;
    EXPECT_GE(at.back(), lastChange) << "the last change was painted";
    EXPECT_GT(w.Limiter->Deferrals(), 0u);
}

TEST(FrameLimiterTest, ARepaintWithinTheIntervalIsHeldNotLost) {
    // An interval long enough that the change below comes within it however busy the
    // machine is.
    constexpr int LongIntervalMs = 700;
    TWindow w(LongIntervalMs);
    w.Child->update();
    QApplication::processEvents();
    w.Child->At.clear();
    // Straight after a frame: held until the interval has passed.
    w.Child->update();
    QApplication::processEvents();
    EXPECT_TRUE(w.Child->At.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Child->At.empty(); }, 5 * LongIntervalMs));
}

TEST(FrameLimiterTest, AFrameTheWindowSystemAsksForIsNotHeld) {
    constexpr int LongIntervalMs = 700;
    TWindow w(LongIntervalMs);
    w.Child->update();
    QApplication::processEvents();
    w.Child->At.clear();
    // Within the interval the window grows: what it shows anew is painted at once.
    w.Window.resize(260, 140);
    QApplication::processEvents();
    EXPECT_FALSE(w.Child->At.empty());
}
