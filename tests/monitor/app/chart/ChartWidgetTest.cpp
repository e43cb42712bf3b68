#include "ChartWidget.h"

#include "DateTime.h"
#include "EventCounter.h"
#include "FrameLimiter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const TDateTime Now = EncodeDateTime({2026, 12, 14, 12, 0, 0, 0});
constexpr double Period = 1.0 / 6 / SecondsPerDay; // 10 cycles per sample

// Histories of the given length, [0] newest, with `filled` entries stamped one sample
// period apart back from Now and the rest empty (time 0).
struct THistories {
    THistory<double> Times;
    THistory<float> Freq;
    THistory<float> Volt;
    THistories(std::size_t size, std::size_t filled, float freq, float volt) {
        Times.Resize(size);
        Freq.Resize(size);
        Volt.Resize(size);
        Freq.Fill(freq);
        Volt.Fill(volt);
        for (std::size_t i = 0; i < filled; ++i)
            Times[i] = Now - i * Period;
    }
    // The frequency line, and the voltage line while voltage is shown.
    TChartHistories View(bool showVoltage) const {
        return {Times, {&Freq, showVoltage ? &Volt : nullptr}};
    }
};

int CountPixels(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// The chart at the size of an 800 x 600 window's.
struct TChart : TChartWidget {
    TChart() { resize(615, 300); }
};

QImage Render(const TChartWidget& chart) {
    QImage image(chart.size(), QImage::Format_RGB32);
    QPainter p(&image);
    chart.Paint(p, image.rect());
    return image;
}

TChartAxisSettings Axes(bool showVoltage, bool autoFreq) {
    TChartAxisSettings a;
    a.ShowVoltage = showVoltage;
    a.FreqAutoScale = autoFreq;
    a.FreqMin = 59.93;
    a.FreqMax = 60.07;
    return a;
}

// A chart inside a window at an offset, as in the main window, showing 300 readings of a
// swinging frequency and voltage; the lines are written into the window's pixels and must
// be placed by the widget's offset.
struct TChartOnScreen {
    QWidget Window;
    TChart* Chart = new TChart;
    THistories H{300, 300, 60.0f, 120.0f};
    TChartOnScreen(float freqSwing, float voltMiddle, float voltSwing, bool autoFreq) {
        Window.resize(700, 380);
        Chart->setParent(&Window);
        Chart->move(37, 23);
        for (std::size_t i = 0; i < 300; ++i) {
            H.Freq[i] = 60.0f + freqSwing * static_cast<float>(std::sin(i * 0.21));
            H.Volt[i] = voltMiddle + voltSwing * static_cast<float>(std::cos(i * 0.13));
        }
        Chart->ConfigureAxes(Axes(true, autoFreq));
        Chart->RedrawChart(H.View(true), Now, 50, 20);
        Window.show();
    }
    // The next reading: a swing, with a spike and a dip now and then; the chart redrawn.
    int Readings = 0;
    TDateTime Time = Now;
    void Reading() {
        const int i = ++Readings;
        Time += Period;
        float freq = 60.0f + 0.03f * static_cast<float>(std::sin(i * 0.37));
        if (i % 23 == 0)
            freq = 60.065f;
        if (i % 31 == 0)
            freq = 59.935f;
        H.Times.Push(Time);
        H.Freq.Push(freq);
        H.Volt.Push(120.0f + 0.4f * static_cast<float>(std::cos(i * 0.11)));
        Chart->RedrawChart(H.View(true), Time, 50, 20);
    }
    // The chart's pixels in the window.
    QImage OnScreen() const {
        return Window.screen()
            ->grabWindow(Window.winId(), Chart->x(), Chart->y(), Chart->width(), Chart->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

TEST(ChartWidgetTest, ConfigureAxesFollowsTheVoltageAndScaleSettings) {
    TChart chart;
    chart.ConfigureAxes(Axes(true, false));
    EXPECT_TRUE(chart.RightAxis().Visible());
    EXPECT_TRUE(chart.RightAxis().Automatic());
    EXPECT_FALSE(chart.RightAxis().GridVisible());
    EXPECT_TRUE(chart.LeftAxis().GridVisible());
    EXPECT_TRUE(chart.BottomAxis().GridVisible());
    EXPECT_FALSE(chart.LeftAxis().Automatic());
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Minimum(), 59.93);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 60.07);

    chart.ConfigureAxes(Axes(false, true));
    EXPECT_FALSE(chart.RightAxis().Visible());
    EXPECT_FALSE(chart.RightAxis().Automatic());
    EXPECT_TRUE(chart.LeftAxis().Automatic());
}

TEST(ChartWidgetTest, RedrawAddsFilledEntriesOldestFirstOverTheDisplayWindow) {
    THistories h(300, 120, 60.0f, 120.0f);
    h.Freq[0] = 60.01f;   // newest
    h.Freq[119] = 59.99f; // oldest filled entry
    TChart chart;
    chart.ConfigureAxes(Axes(true, true));
    chart.RedrawChart(h.View(true), Now, 50, 20);

    ASSERT_EQ(chart.Lines()[0].Count(), 120u);
    ASSERT_EQ(chart.Lines()[1].Count(), 120u);
    // The empty entries come first, as one run that is not drawn; then the readings.
    const auto& columns = chart.Columns().Columns();
    ASSERT_TRUE(columns.front().Empty);
    EXPECT_EQ(columns.front().Count, 180u);
    EXPECT_FLOAT_EQ(chart.Lines()[0].Values()[1].First, 59.99f);
    EXPECT_FLOAT_EQ(chart.Lines()[0].Values().back().Last, 60.01f);
    EXPECT_EQ(columns.back().Index, chart.Columns().Grid().ColumnOf(Now));
    for (std::size_t i = 2; i < columns.size(); ++i)
        EXPECT_LT(columns[i - 1].Index, columns[i].Index);
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), Now);
    EXPECT_NEAR((chart.BottomAxis().Maximum() - chart.BottomAxis().Minimum()) * SecondsPerDay, 50,
                1e-6);
    // The automatic frequency axis follows the data.
    EXPECT_FLOAT_EQ(static_cast<float>(chart.LeftAxis().Minimum()), 59.99f);
    EXPECT_FLOAT_EQ(static_cast<float>(chart.LeftAxis().Maximum()), 60.01f);
}

TEST(ChartWidgetTest, WithoutVoltageTheSecondSeriesStaysEmptyAndNothingRedIsDrawn) {
    THistories h(300, 300, 60.0f, 120.0f);
    TChart chart;
    chart.ConfigureAxes(Axes(false, false));
    chart.RedrawChart(h.View(false), Now, 50, 20);
    EXPECT_EQ(chart.Lines()[0].Count(), 300u);
    EXPECT_EQ(chart.Lines()[1].Count(), 0u);
    const QImage image = Render(chart);
    EXPECT_GT(CountPixels(image, QColor(68, 102, 163)), 300);
    EXPECT_EQ(CountPixels(image, Qt::red), 0);
}

TEST(ChartWidgetTest, BothLinesAreDrawnInTheirColours) {
    THistories h(300, 300, 60.0f, 120.0f);
    for (std::size_t i = 0; i < 300; ++i)
        h.Volt[i] = 110.0f + (i % 20); // a voltage with some spread
    TChart chart;
    chart.ConfigureAxes(Axes(true, false));
    chart.RedrawChart(h.View(true), Now, 50, 5);
    const QImage image = Render(chart);
    EXPECT_GT(CountPixels(image, QColor(68, 102, 163)), 300);
    EXPECT_GT(CountPixels(image, Qt::red), 300);
}

TEST(ChartWidgetTest, NarrowVoltageRangeIsWidenedToTheMinimumSpanAndStaysManual) {
    THistories h(300, 300, 60.0f, 120.0f);
    h.Volt[0] = 122.0f;
    h.Volt[1] = 118.0f;
    TChart chart;
    chart.ConfigureAxes(Axes(true, false));
    chart.RedrawChart(h.View(true), Now, 50, 20);
    EXPECT_FALSE(chart.RightAxis().Automatic());
    EXPECT_DOUBLE_EQ(chart.RightAxis().Minimum(), 110);
    EXPECT_DOUBLE_EQ(chart.RightAxis().Maximum(), 130);

    // Later data far outside no longer moves the axis ...
    h.Volt.Fill(200.0f);
    chart.RedrawChart(h.View(true), Now, 50, 20);
    EXPECT_DOUBLE_EQ(chart.RightAxis().Minimum(), 110);
    EXPECT_DOUBLE_EQ(chart.RightAxis().Maximum(), 130);
    // ... until the settings are applied again.
    chart.ConfigureAxes(Axes(true, false));
    chart.RedrawChart(h.View(true), Now, 50, 20);
    EXPECT_DOUBLE_EQ(chart.RightAxis().Minimum(), 190);
    EXPECT_DOUBLE_EQ(chart.RightAxis().Maximum(), 210);
}

TEST(ChartWidgetTest, WideVoltageRangeStaysAutomatic) {
    THistories h(300, 300, 60.0f, 120.0f);
    h.Volt[0] = 100.0f;
    h.Volt[5] = 125.0f;
    TChart chart;
    chart.ConfigureAxes(Axes(true, false));
    chart.RedrawChart(h.View(true), Now, 50, 20);
    EXPECT_TRUE(chart.RightAxis().Automatic());
    EXPECT_DOUBLE_EQ(chart.RightAxis().Minimum(), 100);
    EXPECT_DOUBLE_EQ(chart.RightAxis().Maximum(), 125);
}

TEST(ChartWidgetTest, EmptyHistoryLeavesTheVoltageAxisAutomatic) {
    THistories h(300, 0, 60.0f, 0.0f); // every time 0: nothing to plot
    TChart chart;
    chart.ConfigureAxes(Axes(true, false));
    chart.RedrawChart(h.View(true), Now, 50, 20);
    EXPECT_EQ(chart.Lines()[0].Count(), 0u);
    EXPECT_TRUE(chart.RightAxis().Automatic());
    // The first real voltages still get their own axis.
    THistories later(300, 300, 60.0f, 121.0f);
    chart.RedrawChart(later.View(true), Now, 50, 20);
    EXPECT_DOUBLE_EQ(chart.RightAxis().Minimum(), 111);
    EXPECT_DOUBLE_EQ(chart.RightAxis().Maximum(), 131);
}

TEST(ChartWidgetTest, LineLeavesThePlotOnceOlderThanTheDisplayWindow) {
    THistories h(300, 300, 60.0f, 120.0f);
    TChart chart;
    chart.ConfigureAxes(Axes(false, false));
    // Offline: the clock moves on, the newest entry is now 60 s old.
    chart.RedrawChart(h.View(false), Now + 60 / SecondsPerDay, 50, 20);
    EXPECT_EQ(chart.Lines()[0].Count(), 300u);
    EXPECT_EQ(CountPixels(Render(chart), QColor(68, 102, 163)), 0);
}

TEST(ChartWidgetTest, RedrawsBeforeAPaintArePaintedOnce) {
    THistories h(300, 300, 60.0f, 120.0f);
    TChart chart;
    chart.ConfigureAxes(Axes(true, false));
    chart.RedrawChart(h.View(true), Now, 50, 20);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QApplication::processEvents();
    const uint64_t rebuilds = chart.Columns().Rebuilds();
    TEventCounter paints(QEvent::Paint);
    chart.installEventFilter(&paints);
    // Three readings arrived in one go, each followed by a redraw.
    for (int i = 1; i <= 3; ++i) {
        h.Times.Push(Now + i * Period);
        h.Freq.Push(60.01f);
        h.Volt.Push(121.0f);
        chart.RedrawChart(h.View(true), Now + i * Period, 50, 20);
    }
    QApplication::processEvents();
    EXPECT_EQ(paints.Count, 1);
    EXPECT_EQ(chart.Columns().Rebuilds(), rebuilds) << "readings only add to the columns";
}

TEST(ChartWidgetTest, APaintShowsTheNewestReadingAndAnotherSizeIsLaidOutForItself) {
    THistories h(300, 300, 60.0f, 120.0f);
    TChart chart;
    chart.ConfigureAxes(Axes(false, false)); // 59.93 .. 60.07 Hz
    chart.RedrawChart(h.View(false), Now, 50, 20);
    const QImage before = Render(chart);
    EXPECT_EQ(Render(chart), before);
    const QImage topHalf = before.copy(0, 0, before.width(), before.height() / 3);
    EXPECT_EQ(CountPixels(topHalf, QColor(68, 102, 163)), 0);

    h.Times.Push(Now + Period);
    h.Freq.Push(60.06f);
    h.Volt.Push(120.0f);
    chart.RedrawChart(h.View(false), Now + Period, 50, 20);
    const QImage after = Render(chart);
    EXPECT_GT(
        CountPixels(after.copy(0, 0, after.width(), after.height() / 3), QColor(68, 102, 163)), 0)
        << "the new reading near the top of the plot";

    // Drawn elsewhere at another size: the same chart, laid out for that size.
    QImage small(400, 200, QImage::Format_RGB32);
    small.fill(Qt::black);
    QPainter p(&small);
    chart.Paint(p, QRect(0, 0, 400, 200));
    p.end();
    EXPECT_GT(CountPixels(small, QColor(68, 102, 163)), 0);
    EXPECT_GT(CountPixels(small, Qt::black), 0) << "frame and labels";
    EXPECT_EQ(small.pixelColor(0, 0), QColor(Qt::white));
}

TEST(ChartWidgetTest, OnScreenTheLinesLandWhereAnOffScreenPaintPutsThem) {
    TChartOnScreen c(0.05f, 118.0f, 4.0f, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.Window));
    c.Chart->update();
    QApplication::processEvents();

    const QImage onScreen = c.OnScreen();
    const QImage offScreen = Render(*c.Chart);
    ASSERT_EQ(onScreen.size(), offScreen.size());
    EXPECT_GT(CountPixels(offScreen, QColor(68, 102, 163)), 300);
    EXPECT_GT(CountPixels(offScreen, Qt::red), 300);
    EXPECT_EQ(onScreen, offScreen);
}

TEST(ChartWidgetTest, FramesPaintedByTheirChangesLookExactlyAsAWholePaint) {
    TChartOnScreen c(0.03f, 120.0f, 0.4f, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.Window));
    QApplication::processEvents();
    TChart* chart = c.Chart;
    THistories& h = c.H;
    ASSERT_EQ(c.OnScreen(), Render(*chart));

    // Readings one by one, each painted before the next: a spike and a dip that widen and
    // then leave their columns, the grid moving with the time, and the history wrapping.
    // On the way: a grab, the plot getting narrower, the clock stepping back (the line
    // then visits columns twice), the frequency axis becoming automatic.
    TDateTime now = Now;
    for (int i = 1; i <= 400; ++i) {
        now += i == 250 ? -20 * Period : Period;
        if (i == 150)
            chart->grab();
        float freq = 60.0f + 0.03f * static_cast<float>(std::sin(i * 0.37));
        if (i % 97 == 0)
            freq = 60.065f;
        if (i % 89 == 0)
            freq = 59.935f;
        h.Times.Push(now);
        h.Freq.Push(freq);
        h.Volt.Push(120.0f + 0.4f * static_cast<float>(std::cos(i * 0.11)));
        if (i == 200)
            chart->resize(520, 260);
        if (i == 300)
            chart->ConfigureAxes(Axes(true, true));
        chart->RedrawChart(h.View(true), now, 50, 20);
        QApplication::processEvents();
        if (i % 7 == 0 || i % 97 == 0 || i % 89 == 0 || (i >= 150 && i <= 151) ||
            (i >= 200 && i <= 202) || (i >= 250 && i <= 252) || (i >= 300 && i <= 302)) {
            ASSERT_EQ(c.OnScreen(), Render(*chart)) << "reading " << i;
        }
    }
    EXPECT_GT(chart->PartialPaints(), 200u) << "most frames changed only what differed";
}

TEST(ChartWidgetTest, FramesOfSeveralReadingsPaintedByTheirChangesLookExactlyAsAWholePaint) {
    TChartOnScreen c(0.03f, 120.0f, 0.4f, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.Window));
    QApplication::processEvents();
    ASSERT_EQ(c.OnScreen(), Render(*c.Chart));
    // One to nine readings between two paints, as a busy event loop or "Plot Every" brings
    // them: the lines and the grid move by several pixels in one frame.
    for (int frame = 1; frame <= 60; ++frame) {
        for (int n = 0; n < 1 + frame % 9; ++n)
            c.Reading();
        QApplication::processEvents();
        ASSERT_EQ(c.OnScreen(), Render(*c.Chart)) << "frame " << frame;
    }
    EXPECT_GT(c.Chart->PartialPaints(), 50u) << "most frames changed only what differed";
}

TEST(ChartWidgetTest, AHeldFramePaintedByItsChangesLooksExactlyAsAWholePaint) {
    TChartOnScreen c(0.03f, 120.0f, 0.4f, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.Window));
    QApplication::processEvents();
    // An interval long enough that most readings below come within it however busy the
    // machine is.
    constexpr int IntervalMs = 300;
    auto* limiter = new TFrameLimiter(&c.Window, IntervalMs);
    const uint64_t partial = c.Chart->PartialPaints();
    for (int frame = 1; frame <= 4; ++frame) {
        // Readings arrive while a frame is held: the window goes on showing the one before
        // until the interval ends, then paints them all in one frame. A frame painted
        // wrong stays wrong: nothing asks for another one.
        for (int n = 0; n < 3 * frame; ++n) {
            c.Reading();
            QApplication::processEvents();
        }
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return c.OnScreen() == Render(*c.Chart); }, 20 * IntervalMs))
            << "frame " << frame;
    }
    EXPECT_GT(limiter->Deferrals(), 0u) << "frames were held";
    EXPECT_GE(c.Chart->PartialPaints(), partial + 4) << "the held frames changed what differed";
}
