// The year and day charts painted into an image: what is drawn where, read from the pixels.
#include "StatsCharts.h"
#include "DateTime.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Colours no antialiasing or mixing can produce by accident.
TChartColours PlainColours() {
    TChartColours c;
    c.Background = Qt::white;
    c.Text = Qt::black;
    c.Grid = QColor(200, 200, 200);
    c.Series1 = QColor(0, 0, 255);
    c.Series2 = QColor(0, 160, 0);
    c.Band = QColor(255, 0, 0);
    return c;
}

TStatsDay Day(int month, int day, double freqMin, double freqMax) {
    TStatsDay d;
    d.Date = EncodeDate(2026, month, day);
    d.DateStr = "2026-" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "-" +
                std::string(day < 10 ? "0" : "") + std::to_string(day);
    d.SampleCount = 518400;
    d.FreqMin = freqMin;
    d.FreqMax = freqMax;
    d.FreqMean = (freqMin + freqMax) / 2;
    d.FreqStdDev = 0.02;
    d.VoltMin = 1e9;
    d.VoltMax = -1e9;
    d.MaxPosROCOF = 0.01;
    d.MaxNegROCOF = -0.01;
    d.MaxPosDelta = 0.02;
    d.MaxNegDelta = -0.03;
    return d;
}

struct TPainted {
    QImage Image;
    TChartGeometry Panels;
};

TPainted PaintYear(const TStatsYear& stats) {
    TPainted r{QImage(1200, 900, QImage::Format_RGB32), {}};
    r.Image.fill(Qt::white);
    QPainter p(&r.Image);
    r.Panels =
        PaintYearCharts(p, r.Image.rect(), QApplication::font(), PlainColours(), 2026, stats);
    return r;
}

int ColumnOf(const TChartPanel& panel, TDateTime date) {
    return static_cast<int>(panel.Plot.left() + (date - panel.X.Min) / (panel.X.Max - panel.X.Min) *
                                                    panel.Plot.width());
}

// Rows of the column that show the colour.
int CountInColumn(const QImage& image, int x, int top, int bottom, const QColor& colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        n += image.pixelColor(x, y) == colour;
    return n;
}

} // namespace

TEST(StatsCharts, YearWithAGapLeavesTheGapEmptyAndTheBandInsideThePlot) {
    // March 1 to 20 and March 31 to April 30; March 21 to 30 have no row. The days before
    // and after the gap differ, so a line or band across it would cross the gap's columns.
    TStatsYear stats;
    for (int d = 1; d <= 20; ++d)
        stats.Days.push_back(Day(3, d, 49.90, 50.05));
    stats.Days.push_back(Day(3, 31, 49.95, 50.10));
    for (int d = 1; d <= 30; ++d)
        stats.Days.push_back(Day(4, d, 49.95, 50.10));
    const TPainted r = PaintYear(stats);
    ASSERT_EQ(r.Panels.size(), 4u); // no voltage: no voltage panel
    const TChartPanel& freq = r.Panels[0];
    const QRect plot = freq.Plot;
    const QColor band(255, 0, 0), mean(0, 0, 255);

    // Inside the gap not a pixel of band or line in any panel; the pen's width may reach a
    // pixel into the gap at either side.
    for (const TChartPanel& panel : r.Panels) {
        const int first = ColumnOf(panel, EncodeDate(2026, 3, 21)) + 2;
        const int last = ColumnOf(panel, EncodeDate(2026, 3, 31)) - 2;
        ASSERT_GT(last - first, 20);
        for (int x = first; x <= last; ++x)
            for (const QColor& colour : {band, mean, QColor(0, 160, 0)})
                EXPECT_EQ(CountInColumn(r.Image, x, panel.Plot.top() + 1, panel.Plot.bottom() - 1,
                                        colour),
                          0)
                    << "column " << x;
    }

    // Days with a row have their band and mean line.
    for (TDateTime day : {EncodeDate(2026, 3, 10) + 0.5, EncodeDate(2026, 4, 15) + 0.5}) {
        const int x = ColumnOf(freq, day);
        EXPECT_GT(CountInColumn(r.Image, x, plot.top(), plot.bottom(), band), 10) << x;
        EXPECT_GE(CountInColumn(r.Image, x, plot.top(), plot.bottom(), mean), 1) << x;
    }
    // Days before March and after April have none.
    for (TDateTime day : {EncodeDate(2026, 2, 1) + 0.5, EncodeDate(2026, 9, 1) + 0.5}) {
        const int x = ColumnOf(freq, day);
        EXPECT_EQ(CountInColumn(r.Image, x, plot.top(), plot.bottom(), band), 0) << x;
    }

    // The band stays within the plot: no band pixel outside any plot rectangle.
    int outside = 0;
    for (int y = 0; y < r.Image.height(); ++y)
        for (int x = 0; x < r.Image.width(); ++x) {
            if (r.Image.pixelColor(x, y) != band)
                continue;
            bool inPlot = false;
            for (const TChartPanel& panel : r.Panels)
                inPlot = inPlot || panel.Plot.adjusted(0, 0, 1, 1).contains(x, y);
            outside += !inPlot;
        }
    EXPECT_EQ(outside, 0);
    // The band's top and bottom are the year's extremes, opened by 5 %, so they lie inside.
    const int x = ColumnOf(freq, EncodeDate(2026, 4, 15) + 0.5);
    EXPECT_NE(r.Image.pixelColor(x, plot.top() + 2), band);
    EXPECT_NE(r.Image.pixelColor(x, plot.bottom() - 2), band);

    // Pointing at a day tells its figures; pointing into the gap says there are none.
    const QPoint inApril(ColumnOf(freq, EncodeDate(2026, 4, 15) + 0.5), plot.center().y());
    EXPECT_EQ(DayAt(r.Panels, inApril), "2026-04-15");
    EXPECT_NE(YearHoverText(r.Panels, stats, inApril).find("Frequency 49.9500 to 50.1000 Hz"),
              std::string::npos)
        << YearHoverText(r.Panels, stats, inApril);
    const QPoint inGap(ColumnOf(freq, EncodeDate(2026, 3, 25) + 0.5), plot.center().y());
    EXPECT_EQ(YearHoverText(r.Panels, stats, inGap), "2026-03-25: no statistics for this day");
    EXPECT_EQ(YearHoverText(r.Panels, stats, QPoint(0, 0)), "");
}

TEST(StatsCharts, VoltagePanelOnlyWhenADayHadVoltage) {
    TStatsYear stats;
    stats.Days.push_back(Day(5, 1, 49.9, 50.1));
    EXPECT_EQ(PaintYear(stats).Panels.size(), 4u);
    stats.Days.push_back(Day(5, 2, 49.9, 50.1));
    stats.Days.back().VoltMin = 228;
    stats.Days.back().VoltMax = 233;
    stats.Days.back().VoltMean = 230;
    EXPECT_EQ(PaintYear(stats).Panels.size(), 5u);
}

TEST(StatsCharts, DayHistogramBarsSpanTheirBinEdges) {
    THistYear hist;
    TDayHistogram h;
    h.DateStr = "2026-04-20";
    h.Metric = "ROCOF";
    h.Centres = {-0.375, -0.125, 0.125, 0.375};
    h.Counts = {1, 0, 0, 2};
    hist.Histograms.push_back(h);

    QImage image(1000, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const TChartGeometry panels =
        PaintDayCharts(p, image.rect(), QApplication::font(), PlainColours(), "2026-04-20", hist);
    p.end();
    ASSERT_EQ(panels.size(), 1u); // no Delta histogram that day
    const TChartPanel& rocof = panels[0];
    EXPECT_DOUBLE_EQ(rocof.X.Min, -0.5);
    EXPECT_DOUBLE_EQ(rocof.X.Max, 0.5);
    const QColor band(255, 0, 0);
    const auto column = [&](double v) { return ColumnOf(rocof, v); };
    const int top = rocof.Plot.top(), bottom = rocof.Plot.bottom();
    const int tall = CountInColumn(image, column(0.375), top, bottom, band);
    const int half = CountInColumn(image, column(-0.375), top, bottom, band);
    EXPECT_GT(tall, 0);
    EXPECT_NEAR(half, tall / 2, 3);
    EXPECT_EQ(CountInColumn(image, column(-0.1), top, bottom, band), 0);
    EXPECT_EQ(
        DayHoverText(panels, "2026-04-20", hist, QPoint(column(0.3), rocof.Plot.center().y())),
        "ROCOF bin 4 of 4: 0.250000 to 0.500000 Hz/s (centre 0.375000), 2 values");
}

TEST(StatsCharts, ZoomToDataPutsTheAxisAroundTheDaysWithARow) {
    const double jan1 = EncodeDate(2026, 1, 1), next = EncodeDate(2027, 1, 1);
    TStatsYear spring;
    for (int d = 0; d < 35; ++d) {
        TStatsDay day = Day(3, 10, 49.9, 50.1);
        day.Date += d;
        spring.Days.push_back(day);
    }
    TStatsYear edges;
    edges.Days = {Day(1, 1, 49.9, 50.1), Day(12, 30, 49.9, 50.1)};
    struct TCase {
        const char* Name;
        const TStatsYear* Stats;
        bool Zoom;
        double From, To;
    };
    const TStatsYear none;
    for (const TCase& c :
         {TCase{"spring", &spring, true, EncodeDate(2026, 3, 7), EncodeDate(2026, 4, 17)},
          TCase{"spring, whole year", &spring, false, jan1, next},
          TCase{"within the year", &edges, true, jan1, next},
          TCase{"no rows", &none, true, jan1, next}}) {
        const auto [from, to] = YearAxisRange(2026, *c.Stats, c.Zoom);
        EXPECT_EQ(from, c.From) << c.Name;
        EXPECT_EQ(to, c.To) << c.Name;
    }
    // What is painted follows: the panels' axis, with day ticks on a short range.
    const TPainted zoomed = PaintYear(spring);
    ASSERT_FALSE(zoomed.Panels.empty());
    EXPECT_EQ(zoomed.Panels.front().X.Min, EncodeDate(2026, 3, 7));
    EXPECT_EQ(zoomed.Panels.front().X.Max, EncodeDate(2026, 4, 17));
}

TEST(StatsCharts, MinimumHeightKeeps110PixelsAPanel) {
    TStatsYear stats;
    stats.Days = {Day(4, 1, 49.9, 50.1)};
    stats.Days[0].VoltMin = 118;
    stats.Days[0].VoltMax = 122;
    ASSERT_EQ(YearPanelCount(stats), 5);
    const QFont font = QApplication::font();
    const int height = ChartsMinimumHeight(font, 5);
    QImage image(900, height, QImage::Format_RGB32);
    QPainter p(&image);
    const TChartGeometry panels =
        PaintYearCharts(p, image.rect(), font, PlainColours(), 2026, stats);
    ASSERT_EQ(panels.size(), 5u);
    for (const TChartPanel& panel : panels)
        EXPECT_GE(panel.Plot.height(), MinPlotHeight);
    // Not much more than needed either: the tab scrolls only where it must.
    EXPECT_LT(panels.front().Plot.height(), MinPlotHeight + 10);
}
