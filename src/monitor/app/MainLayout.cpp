/*
 * Turns the window's outer size into positions and sizes, some fixed from the right and bottom
 * edges, and shares a grid's spare width among its columns.
 */
#include "MainLayout.h"

#include <numeric>

TMainLayout MainLayout(int W, int H, int chartTop) {
    TMainLayout l;
    l.ReadoutLeft = W - 165;
    l.StatsLeft = W - 175;
    l.StatsWidth = W - l.StatsLeft - 16;
    l.ChartWidth = W - 185;
    l.ChartHeight = H / 2;
    l.GridTop = chartTop + l.ChartHeight + 15;
    l.GridWidth = W - 32;
    l.GridHeight = H - l.GridTop - 85;
    for (int panel = 0; panel < 5; ++panel)
        l.PanelWidths[panel] = panel == 2 ? W / 3 : W / 6;
    return l;
}

std::vector<int> GridColumnWidths(int available, const std::vector<int>& needed) {
    std::vector<int> widths = needed;
    const int count = static_cast<int>(widths.size());
    const int spare = available - std::accumulate(needed.begin(), needed.end(), 0);
    if (count == 0 || spare <= 0)
        return widths;
    for (int& width : widths)
        width += spare / count;
    // Example: 100 spare pixels over 3 columns add 33 to each and the remaining 1 to the last.
    widths.back() += spare % count;
    return widths;
}
