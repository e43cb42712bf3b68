#include "ChartSeries.h"

#include "ChartLayout.h"
#include "DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

const TDateTime Start = EncodeDateTime({2026, 12, 14, 12, 0, 0, 0});
const QRect Plot(QPoint(41, 10), QPoint(586, 278)); // 546 x 269
const TAxisRange Values{59.9, 60.1};

// rate readings a second, oldest first, the newest at Start + (count - 1) / rate.
struct TLine {
    THistory<double> Times;
    THistory<float> Freq;
    THistory<float> Volt;
    TLine(std::size_t count, double rate) {
        Times.Resize(count);
        Freq.Resize(count);
        Volt.Resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            Times.Push(Start + i / rate / SecondsPerDay);
            Freq.Push(60.0f + 0.05f * static_cast<float>(std::sin(i * 0.37)));
            Volt.Push(120.0f);
        }
    }
    TDateTime Newest() const { return Times[0]; }
    // The frequency line only.
    TChartHistories View() const { return {Times, {&Freq, nullptr}}; }
};

TAxisRange Window(TDateTime now, int seconds) {
    return {now - seconds / SecondsPerDay, now};
}

} // namespace

TEST(ChartSeriesTest, AHistoryLongerThanTheWindowKeepsTheLineToThePlotsWidth) {
    // Ten windows of readings: all but the newest lie left of the plot.
    const TLine line(36000, 6);
    const TAxisRange x = Window(line.Newest(), 600);
    TChartColumns columns;
    columns.Update(line.View(), x.Min, 600, Plot.width());
    ASSERT_GT(columns.Columns().size(), 5000u);
    const QPolygonF polyline =
        SeriesLine(TChartSeries(Qt::blue, TChartSide::Left, columns, 0), x, Values, Plot);
    // Four points for each pixel column and two on either side, and the ends of the run on
    // the left.
    EXPECT_LE(polyline.size(), 4 * (Plot.width() + 4) + 4);
    int outside = 0;
    for (const QPointF& p : polyline) {
        if (p.x() < Plot.left() - 2)
            ++outside;
        EXPECT_LE(p.x(), Plot.right() + 2);
    }
    EXPECT_EQ(outside, 4) << "the first column of the run on the left and its last one";
}

TEST(ChartSeriesTest, EveryReadingIsDrawnWithinHalfAPixelOfItsPlaceAndNoExtremeIsLost) {
    // 60 readings a second on a grid laid 0.3 s earlier: the columns no longer start on a
    // pixel boundary.
    const TLine line(36000, 60);
    TChartColumns columns;
    const TDateTime laid = line.Newest() - 0.3 / SecondsPerDay;
    columns.Update(line.View(), laid - 600 / SecondsPerDay, 600, Plot.width());
    const TAxisRange x = Window(line.Newest(), 600);
    const TChartSeries series(Qt::blue, TChartSide::Left, columns, 0);
    const QPolygonF polyline = SeriesLine(series, x, Values, Plot);

    // The strokes, by their x: the values each one passes through.
    std::map<double, std::pair<double, double>> strokes; // x -> lowest and highest y
    for (const QPointF& p : polyline) {
        auto [it, added] = strokes.try_emplace(p.x(), p.y(), p.y());
        it->second.first = std::min(it->second.first, p.y());
        it->second.second = std::max(it->second.second, p.y());
    }
    // Strokes that can reach into the plot, which is clipped to its frame.
    const auto nearPlot = [](double strokeX) {
        return strokeX >= Plot.left() - 2 && strokeX <= Plot.right() + 2;
    };
    double previousX = -1;
    for (const auto& [strokeX, ys] : strokes) {
        if (!nearPlot(strokeX))
            continue;
        if (previousX >= 0) {
            EXPECT_NEAR(strokeX - previousX, 1.0, 1e-9) << "one stroke per pixel column";
        }
        previousX = strokeX;
    }
    for (std::size_t i = 0; i < columns.Columns().size(); ++i) {
        const TChartColumn& c = columns.Columns()[i];
        const double columnX =
            Plot.left() +
            (c.Index - (x.Min - columns.Grid().Origin) * columns.Grid().Scale() + 0.5);
        if (!nearPlot(columnX))
            continue;
        const auto stroke = strokes.find(columnX);
        ASSERT_NE(stroke, strokes.end()) << "column " << c.Index;
        EXPECT_DOUBLE_EQ(stroke->second.first,
                         ValueToPixel(columns.Values(0)[i].Max, Values, Plot));
        EXPECT_DOUBLE_EQ(stroke->second.second,
                         ValueToPixel(columns.Values(0)[i].Min, Values, Plot));
    }
    for (std::size_t age = 0; age < line.Times.Size(); ++age) {
        const double t = line.Times[age];
        if (t < x.Min)
            break;
        const int64_t index = columns.Grid().ColumnOf(t);
        const double columnX =
            Plot.left() + (index - (x.Min - columns.Grid().Origin) * columns.Grid().Scale() + 0.5);
        EXPECT_LE(std::abs(TimeToPixel(t, x, Plot) - columnX), 0.5 + 1e-6) << "age " << age;
    }
}

TEST(ChartSeriesTest, APlotOfAnotherWidthIsDrawnToScale) {
    const TLine line(600, 1);
    // A quarter of a second after the newest reading: no reading on a column boundary.
    const TAxisRange x = Window(line.Newest() + 0.25 / SecondsPerDay, 600);
    TChartColumns columns;
    columns.Update(line.View(), x.Min, 600, 600); // one column a second
    const QRect half(QPoint(0, 0), QPoint(299, 99));
    const QPolygonF polyline =
        SeriesLine(TChartSeries(Qt::blue, TChartSide::Left, columns, 0), x, Values, half);
    ASSERT_EQ(polyline.size(), 4 * 600);
    EXPECT_DOUBLE_EQ(polyline.front().x(), 0.25);
    EXPECT_DOUBLE_EQ(polyline.back().x(), 299.75);

    // No readings, or a voltage line while voltage is not shown: nothing to draw.
    EXPECT_TRUE(SeriesLine(TChartSeries(Qt::red, TChartSide::Right, columns, 1), x, Values, half)
                    .isEmpty());
    EXPECT_TRUE(
        SeriesLine(TChartSeries(Qt::blue, TChartSide::Left, TChartColumns(), 0), x, Values, half)
            .isEmpty());
}
