/*
 * Tests DecimateMinMax, which turns a line into one entry per pixel column. Each entry holds the
 * first, lowest, highest and last value and whether the lowest came first. TLine keeps the X and Y
 * values in two parallel vectors and hands both arrays to it. The cases check that extremes and
 * their order survive, that points outside the range collect in one column on each side, that
 * sparse points keep separate columns, and that empty or inverted input gives nothing.
 */
#include "MinMaxDecimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
struct TLine {
    std::vector<double> X, Y;
    void Add(double x, double y) {
        X.push_back(x);
        Y.push_back(y);
    }
    // x0 to x1 is spread over width columns, and the two vectors always have the same length
    // because Add fills both.
    std::vector<TPixelColumn> Decimate(double x0, double x1, int width) const {
        return DecimateMinMax(X.data(), Y.data(), X.size(), x0, x1, width);
    }
};
} // namespace

TEST(MinMaxDecimationTest, ManyPointsPerColumnKeepTheirExtremesInOrder) {
    TLine line;
    // Column 0: 5, 1, 9, 4 (low before high). Column 1: 3, 8, 0, 2 (high before low).
    const double ys[] = {5, 1, 9, 4, 3, 8, 0, 2};
    for (int i = 0; i < 8; ++i)
        line.Add(i * 0.25, ys[i]); // four points per unit, one unit per column
    // Two columns over 0 to 2 make each column one unit wide, so x 0 to 0.75 fall in column 0.
    const auto cols = line.Decimate(0, 2, 2);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0].Column, 0);
    EXPECT_EQ(cols[0].First, 5);
    EXPECT_EQ(cols[0].Min, 1);
    EXPECT_EQ(cols[0].Max, 9);
    EXPECT_EQ(cols[0].Last, 4);
    // Min 1 (second point) comes before max 9 (third point).
    EXPECT_TRUE(cols[0].MinFirst);
    EXPECT_EQ(cols[1].Column, 1);
    EXPECT_EQ(cols[1].Min, 0);
    EXPECT_EQ(cols[1].Max, 8);
    EXPECT_EQ(cols[1].Last, 2);
    // Max 8 at x 1.25 comes before min 0 at x 1.5, so MinFirst is false.
    EXPECT_FALSE(cols[1].MinFirst);
}

TEST(MinMaxDecimationTest, OutputNeverExceedsTheWidthPlusTwoEdges) {
    TLine line;
    const int n = 36000;
    for (int i = 0; i < n; ++i)
        line.Add(i - 1000, std::sin(i * 0.01)); // starts left of the range, ends right of it
    const int width = 615;
    const auto cols = line.Decimate(0, 30000, width);
    // Points left of the range gather in column -1 and points right of it in column width, which
    // gives width + 2 entries.
    ASSERT_EQ(cols.size(), static_cast<std::size_t>(width) + 2);
    EXPECT_EQ(cols.front().Column, -1);
    EXPECT_EQ(cols.back().Column, width);
    for (std::size_t i = 1; i < cols.size(); ++i)
        EXPECT_EQ(cols[i].Column, cols[i - 1].Column + 1);
    // Every column's extremes are real values of the line.
    for (const auto& c : cols) {
        EXPECT_LE(c.Min, c.First);
        EXPECT_GE(c.Max, c.Last);
        // Every value is a sine, so any true extreme lies within -1 and 1.
        EXPECT_GE(c.Min, -1.0);
        EXPECT_LE(c.Max, 1.0);
    }
}

TEST(MinMaxDecimationTest, SparsePointsKeepTheirOwnColumns) {
    TLine line;
    line.Add(0.0, 1);
    line.Add(0.5, 2);
    line.Add(0.99, 3);
    // With 100 columns per unit, x 0.5 falls in column 50 and x 0.99 in column 99, so no two
    // points share a column.
    const auto cols = line.Decimate(0, 1, 100);
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].Column, 0);
    EXPECT_EQ(cols[1].Column, 50);
    EXPECT_EQ(cols[2].Column, 99);
}

TEST(MinMaxDecimationTest, DegenerateInputGivesNothing) {
    TLine line;
    line.Add(0, 1);
    // An empty range, a reversed range, zero width and a line with no points each give no columns.
    EXPECT_TRUE(line.Decimate(1, 1, 100).empty());
    EXPECT_TRUE(line.Decimate(1, 0, 100).empty());
    EXPECT_TRUE(line.Decimate(0, 1, 0).empty());
    EXPECT_TRUE(TLine{}.Decimate(0, 1, 100).empty());
}
