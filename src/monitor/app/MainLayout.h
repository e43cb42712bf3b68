#pragma once
// Where the main window's components go for a given outer window size: the read-outs and
// the statistics box keep to the right edge, the chart takes the rest of the width and half
// the height, the event grid fills the space below it, and the status panels share the
// width in sixths (the trigger panel a third).
#include <vector>

struct TMainLayout {
    int ReadoutLeft = 0;
    int StatsLeft = 0;
    int StatsWidth = 0;
    int ChartWidth = 0;
    int ChartHeight = 0;
    int GridTop = 0;
    int GridWidth = 0;
    int GridHeight = 0;
    int PanelWidths[5] = {};
};

// W and H are the window's outer width and height; chartTop is the chart's fixed top.
TMainLayout MainLayout(int W, int H, int chartTop);

// The event grid's column widths for the width its columns have: each at least the width
// its texts need, so none is cut short; what is left is shared evenly, the last column
// taking the odd pixels, so the columns fill the grid. When the texts need more than there
// is, each column keeps its need and the grid scrolls sideways.
std::vector<int> GridColumnWidths(int available, const std::vector<int>& needed);
