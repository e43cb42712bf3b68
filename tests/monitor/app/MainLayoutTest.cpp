/*
 * Tests the figures MainLayout computes for given window sizes, and how GridColumnWidths shares a
 * width among grid columns. The table rows keep fixed relations. Read-outs sit at W - 165, the
 * statistics box 10 further left, and the chart is W - 185 wide and H / 2 high. The grid is W - 32
 * wide and starts 23 below the chart. The middle panel is W / 3 and the others W / 6, each rounded
 * down (1001 gives 166 and 333).
 */
#include "MainLayout.h"

#include <gtest/gtest.h>

TEST(MainLayoutTest, FiguresForSeveralWindowSizes) {
    struct {
        int W, H;
        TMainLayout expected;
    } cases[] = {
        // 800 x 600: read-outs at 635, statistics box at 625 and 159 wide, chart 615 x 300,
        // grid 768 wide at 323 and 192 high, panels 133/133/266/133/133.
        {800, 600, {635, 625, 159, 615, 300, 323, 768, 192, {133, 133, 266, 133, 133}}},
        // The smallest window allowed.
        {450, 500, {285, 275, 159, 265, 250, 273, 418, 142, {75, 75, 150, 75, 75}}},
        // Odd sizes round down.
        {1001, 751, {836, 826, 159, 816, 375, 398, 969, 268, {166, 166, 333, 166, 166}}},
    };
    for (const auto& c : cases) {
        const TMainLayout l = MainLayout(c.W, c.H, 8);
        const TMainLayout& e = c.expected;
        SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
        EXPECT_EQ(l.ReadoutLeft, e.ReadoutLeft);
        EXPECT_EQ(l.StatsLeft, e.StatsLeft);
        EXPECT_EQ(l.StatsWidth, e.StatsWidth);
        EXPECT_EQ(l.ChartWidth, e.ChartWidth);
        EXPECT_EQ(l.ChartHeight, e.ChartHeight);
        EXPECT_EQ(l.GridTop, e.GridTop);
        EXPECT_EQ(l.GridWidth, e.GridWidth);
        EXPECT_EQ(l.GridHeight, e.GridHeight);
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(l.PanelWidths[p], e.PanelWidths[p]) << "panel " << p;
    }
}

TEST(MainLayoutTest, GridColumnsKeepWhatTheyNeedAndShareTheRest) {
    // The needs add up to 390.
    const std::vector<int> needed{60, 55, 55, 50, 50, 120};
    struct {
        const char* what;
        int available;
        std::vector<int> expected;
    } cases[] = {
        {"room to spare: shared evenly, the odd pixels to the last",
         400,
         {61, 56, 56, 51, 51, 125}},
        {"exactly enough", 390, needed},
        // Too narrow for whole texts: each keeps its need and the grid scrolls.
        {"too narrow", 300, needed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GridColumnWidths(c.available, needed), c.expected);
    }
    // With no columns the result is empty, whatever width is available.
    EXPECT_TRUE(GridColumnWidths(100, {}).empty());
}
