#include "MainLayout.h"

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
    l.ColumnWidth = l.GridWidth / 6 - 2;
    for (int panel = 0; panel < 5; ++panel)
        l.PanelWidths[panel] = panel == 2 ? W / 3 : W / 6;
    return l;
}
