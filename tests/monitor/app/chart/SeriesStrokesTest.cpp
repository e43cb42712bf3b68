#include "SeriesStrokes.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const QColor Blue(68, 102, 163);
const QRect Clip(10, 5, 200, 150);

// A line as the chart's series give it: per pixel column a stroke from the first value over
// both extremes to the last one, strokes one pixel apart, all at the middle of their pixel
// (y values in pixels, fractional as the axes give them).
struct TColumnValues {
    double First, Low, High, Last;
};

QPolygonF LineOf(const std::vector<TColumnValues>& columns, double left, double step = 1) {
    QPolygonF line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const double x = left + i * step + 0.5;
        const TColumnValues& c = columns[i];
        line << QPointF(x, c.First) << QPointF(x, c.Low) << QPointF(x, c.High)
             << QPointF(x, c.Last);
    }
    return line;
}

// Values that wander with a few steps of many pixels between neighbouring columns.
std::vector<TColumnValues> Wandering(std::size_t count) {
    std::vector<TColumnValues> columns;
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    double level = 80;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 37 == 5)
            level += (next() < 0.5 ? -1 : 1) * 40; // a step of 40 pixels
        level = std::clamp(level + (next() - 0.5) * 6, 20.0, 140.0);
        const double a = level + (next() - 0.5) * 8;
        const double b = level + (next() - 0.5) * 8;
        const double low = std::max(a, b) + next() * 3; // lower on screen: larger y
        const double high = std::min(a, b) - next() * 3;
        columns.push_back({a, low, high, b});
    }
    return columns;
}

QImage Blank() {
    QImage image(230, 170, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage Drawn(const QPolygonF& line, const QColor& color = Blue) {
    QImage image = Blank();
    QPainter p(&image);
    DrawSeriesLine(p, line, color, Clip);
    return image;
}

// The rows of column x that are drawn, as [top, bottom]; top > bottom when none.
std::pair<int, int> RowsAt(const QImage& image, int x) {
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) != Qt::white) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    return {top, bottom};
}

} // namespace

TEST(SeriesStrokesTest, EveryColumnShowsItsExtremesAndTheLineHasNoBreak) {
    const std::vector<TColumnValues> columns = Wandering(190);
    const QImage image = Drawn(LineOf(columns, Clip.left()));
    std::pair<int, int> previous;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int x = Clip.left() + static_cast<int>(i);
        const auto [top, bottom] = RowsAt(image, x);
        EXPECT_LE(top, std::floor(columns[i].High)) << "column " << i;
        EXPECT_GE(bottom, std::floor(columns[i].Low)) << "column " << i;
        for (int y = top; y <= bottom; ++y)
            ASSERT_EQ(image.pixelColor(x, y), Blue) << "a gap in column " << i << " at row " << y;
        if (i > 0) {
            // Neighbouring columns meet: their rows overlap or touch.
            EXPECT_LE(std::max(top, previous.first), std::min(bottom, previous.second) + 1)
                << "between columns " << i - 1 << " and " << i;
        }
        previous = {top, bottom};
    }
}

TEST(SeriesStrokesTest, DrawsWithinAPixelOfTheOnePixelPolyline) {
    // Dense strokes, and sparse points joined across empty pixel columns.
    for (const double step : {1.0, 3.0, 7.0}) {
        const std::vector<TColumnValues> columns = Wandering(step == 1 ? 190 : 60);
        const QPolygonF line = LineOf(columns, Clip.left(), step);
        const QImage drawn = Drawn(line);
        QImage expected = Blank();
        QPainter p(&expected);
        p.setClipRect(Clip);
        p.setPen(QPen(Blue, 1));
        p.drawPolyline(line);
        p.end();
        for (int x = Clip.left(); x <= Clip.right(); ++x) {
            const auto [top, bottom] = RowsAt(drawn, x);
            const auto [expectedTop, expectedBottom] = RowsAt(expected, x);
            if (expectedTop > expectedBottom) {
                EXPECT_GT(top, bottom) << "step " << step << ", x " << x << " is not on the line";
                continue;
            }
            EXPECT_NEAR(top, expectedTop, 1) << "step " << step << ", x " << x;
            EXPECT_NEAR(bottom, expectedBottom, 1) << "step " << step << ", x " << x;
        }
    }
}

TEST(SeriesStrokesTest, NothingIsDrawnOutsideTheClipHoweverFarTheValuesLie) {
    std::vector<TColumnValues> columns = Wandering(240); // wider than the clip
    columns[50] = {-1e9, 1e12, -1e12, 1e9};              // a fixed axis far from the data
    columns[51] = {std::nan(""), 80, 80, 80};
    const QImage image = Drawn(LineOf(columns, Clip.left() - 20));
    int inside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool drawn = image.pixelColor(x, y) != Qt::white;
            if (!Clip.contains(x, y)) {
                ASSERT_FALSE(drawn) << x << "," << y;
            }
            inside += drawn;
        }
    EXPECT_GT(inside, 200);
    // The far-off column runs from the top of the clip to its bottom.
    const auto [top, bottom] = RowsAt(image, Clip.left() + 30);
    EXPECT_EQ(top, Clip.top());
    EXPECT_EQ(bottom, Clip.bottom());
}
