#pragma once
// Min/max decimation of a line to the pixel columns of a plot: however many points fall
// into one column, the column keeps its first, lowest, highest and last value, so the
// drawn line looks the same as the full one while drawing costs the plot's width, not the
// number of points.
#include <cstddef>
#include <vector>

struct TPixelColumn {
    int Column = 0;   // -1 for points left of the range, width for points right of it
    double First = 0; // the column's values in the order the line visits them
    double Min = 0;
    double Max = 0;
    double Last = 0;
    bool MinFirst = true; // the lowest value comes before the highest one
};

// xs must be ascending. Column = floor((x - x0) / (x1 - x0) * width), with everything
// before x0 gathered in column -1 and everything from x1 on in column width, so a line
// entering or leaving the plot keeps its direction there. Empty for an empty or
// degenerate range (x1 <= x0, width < 1).
std::vector<TPixelColumn> DecimateMinMax(const double* xs, const double* ys, std::size_t count,
                                         double x0, double x1, int width);
