#include "ChartLayout.h"

#include "DateTime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A font of 12-pixel lines and 6-pixel characters.
const TTextMetrics Font{12,
                        [](const std::string& text) { return 6 * static_cast<int>(text.size()); }};

const TDateTime Noon = EncodeDateTime({2026, 12, 14, 12, 0, 0, 0});

TChartAxis ValueAxis(double min, double max, bool visible = true) {
    TChartAxis a;
    a.SetMinMax(min, max);
    a.SetVisible(visible);
    return a;
}

TChartAxis TimeAxis(double seconds) {
    return ValueAxis(Noon - seconds / SecondsPerDay, Noon);
}

} // namespace

TEST(ChartLayoutTest, FiguresForSeveralCharts) {
    struct TExpectedAxis {
        std::size_t Ticks;
        std::string FirstLabel, LastLabel;
        int FirstPos, LastPos; // pixel row (value axes) or column (time axis) of the end ticks
    };
    struct {
        const char* Name;
        QRect Rect;
        TChartAxis Right;
        double WindowSeconds;
        QRect Plot;
        TExpectedAxis Left, RightTicks, Bottom;
    } cases[] = {
        // The chart of an 800 x 600 window: 7 frequency ticks 20 mHz apart (268 px of plot
        // allow 12, 0.14 / 12 rounds up to 0.02); labels 30 px wide give a left margin of
        // 30 + 4 + 3 + 4; without a voltage axis the right margin holds half a time label
        // (24 + 4); 546 px of width allow 8 time labels of 48 + 16 px: one every 2 min.
        {"615 x 300, no voltage",
         QRect(0, 0, 615, 300),
         ValueAxis(0, 1, false),
         600,
         QRect(QPoint(41, 10), QPoint(586, 278)),
         {7, "59.94", "60.06", 260, 29},
         {0, "", "", 0, 0},
         {6, "11:50:00", "12:00:00", 41, 587}},
        // The design's chart at 8,8 with a voltage axis of 110 .. 130 V: 7 frequency ticks,
        // 5 voltage ticks 5 V apart whose 18-px labels make the right margin 29; a 50 s window
        // on 360 px gets a label every 10 s.
        {"430 x 200 at 8,8, voltage",
         QRect(8, 8, 430, 200),
         ValueAxis(110, 130),
         50,
         QRect(QPoint(49, 18), QPoint(408, 186)),
         {7, "59.94", "60.06", 175, 30},
         {5, "110", "130", 187, 18},
         {6, "11:59:10", "12:00:00", 49, 409}},
        // Too small for a plot: it keeps 2 x 2 pixels; one tick fits on each axis.
        {"40 x 30",
         QRect(0, 0, 40, 30),
         ValueAxis(0, 1, false),
         600,
         QRect(QPoint(35, 10), QPoint(36, 11)),
         {1, "60.0", "60.0", 11, 11},
         {0, "", "", 0, 0},
         {1, "12:00:00", "12:00:00", 37, 37}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TChartLayout l =
            ChartLayout(c.Rect, ValueAxis(59.93, 60.07), c.Right, TimeAxis(c.WindowSeconds), Font);
        EXPECT_EQ(l.Plot, c.Plot);
        const struct {
            const char* Name;
            const TAxisLayout& Axis;
            const TExpectedAxis& Expected;
            bool Vertical;
        } axes[] = {{"left", l.Left, c.Left, true},
                    {"right", l.Right, c.RightTicks, true},
                    {"bottom", l.Bottom, c.Bottom, false}};
        for (const auto& a : axes) {
            SCOPED_TRACE(a.Name);
            ASSERT_EQ(a.Axis.Ticks.size(), a.Expected.Ticks);
            if (a.Expected.Ticks == 0)
                continue;
            const TAxisTick& first = a.Axis.Ticks.front();
            const TAxisTick& last = a.Axis.Ticks.back();
            EXPECT_EQ(first.Label, a.Expected.FirstLabel);
            EXPECT_EQ(last.Label, a.Expected.LastLabel);
            EXPECT_EQ(a.Vertical ? first.Mark.y1() : first.Mark.x1(), a.Expected.FirstPos);
            EXPECT_EQ(a.Vertical ? last.Mark.y1() : last.Mark.x1(), a.Expected.LastPos);
        }
    }
}

TEST(ChartLayoutTest, MarksAndLabelsSitOutsideThePlotOnTheirOwnSide) {
    const QRect rect(8, 8, 430, 200);
    const TChartLayout l =
        ChartLayout(rect, ValueAxis(59.93, 60.07), ValueAxis(110, 130), TimeAxis(50), Font);
    const QRect& plot = l.Plot;
    for (const TAxisTick& t : l.Left.Ticks) {
        EXPECT_EQ(t.Mark, QLine(plot.left() - 4, t.Mark.y1(), plot.left(), t.Mark.y1()));
        EXPECT_EQ(t.Grid, QLine(plot.left(), t.Mark.y1(), plot.right(), t.Mark.y1()));
        // Right-aligned in the margin, 3 px clear of the mark, centred on the tick.
        EXPECT_EQ(t.LabelBox, QRect(rect.left(), t.Mark.y1() - 6, 34, 12));
    }
    EXPECT_EQ(l.Left.LabelAlignment, Qt::AlignRight | Qt::AlignVCenter);
    for (const TAxisTick& t : l.Right.Ticks) {
        EXPECT_EQ(t.Mark, QLine(plot.right() + 4, t.Mark.y1(), plot.right(), t.Mark.y1()));
        EXPECT_EQ(t.LabelBox, QRect(plot.right() + 7, t.Mark.y1() - 6, 29, 12));
    }
    EXPECT_EQ(l.Right.LabelAlignment, Qt::AlignLeft | Qt::AlignVCenter);
    for (const TAxisTick& t : l.Bottom.Ticks) {
        const int x = t.Mark.x1();
        EXPECT_EQ(t.Mark, QLine(x, plot.bottom(), x, plot.bottom() + 4));
        EXPECT_EQ(t.Grid, QLine(x, plot.top(), x, plot.bottom()));
        // A label box twice the width of "00:00:00", centred under the tick.
        EXPECT_EQ(t.LabelBox, QRect(x - 48, plot.bottom() + 7, 96, 12));
    }
    EXPECT_EQ(l.Bottom.LabelAlignment, Qt::AlignHCenter | Qt::AlignTop);
}

TEST(ChartLayoutTest, GridsFollowTheAxesAndAnEmptyTimeRangeHasNoTicks) {
    TChartAxis right = ValueAxis(110, 130);
    right.SetGridVisible(false);
    TChartAxis bottom = ValueAxis(Noon, Noon); // no time range yet
    const TChartLayout l =
        ChartLayout(QRect(0, 0, 615, 300), ValueAxis(59.93, 60.07), right, bottom, Font);
    EXPECT_TRUE(l.Left.GridVisible);
    EXPECT_FALSE(l.Right.GridVisible);
    EXPECT_FALSE(l.Bottom.Visible);
    EXPECT_FALSE(l.Bottom.GridVisible);
    EXPECT_TRUE(l.Bottom.Ticks.empty());

    TChartAxis hidden = ValueAxis(110, 130, false);
    EXPECT_FALSE(
        ChartLayout(QRect(0, 0, 615, 300), ValueAxis(59.93, 60.07), hidden, TimeAxis(50), Font)
            .Right.GridVisible);
}

TEST(ChartLayoutTest, RangesMapOntoThePlotEdges) {
    const QRect plot(QPoint(41, 10), QPoint(586, 278));
    const TAxisRange values{59.93, 60.07};
    EXPECT_DOUBLE_EQ(ValueToPixel(60.07, values, plot), 10);
    EXPECT_DOUBLE_EQ(ValueToPixel(59.93, values, plot), 279); // just below the bottom row
    EXPECT_DOUBLE_EQ(ValueToPixel(60.0, values, plot), 144.5);
    const TAxisRange times{Noon - 600 / SecondsPerDay, Noon};
    EXPECT_DOUBLE_EQ(TimeToPixel(times.Min, times, plot), 41);
    EXPECT_DOUBLE_EQ(TimeToPixel(times.Max, times, plot), 587); // just right of the right column
}

TEST(ChartLayoutTest, LowPlotStillGetsTwoValueTicks) {
    // 100 px of plot allow 4 ticks: -0.34 .. 0.36 / 4 rounds up to a step of 0.5, which
    // would leave 0 alone; the step goes down to 0.2.
    const TChartLayout l = ChartLayout(QRect(0, 0, 400, 130), ValueAxis(-0.34, 0.36),
                                       ValueAxis(0, 1, false), TimeAxis(60), Font);
    ASSERT_EQ(l.Left.Ticks.size(), 3u);
    EXPECT_EQ(l.Left.Ticks.front().Label, "-0.2");
    EXPECT_EQ(l.Left.Ticks.back().Label, "0.2");
}
