/*
 * Walks the points once, opening a column whenever a point's column differs from the previous
 * point's, and folding later points into that column's extremes and last value.
 */
#include "MinMaxDecimation.h"

#include <cmath>

std::vector<TPixelColumn> DecimateMinMax(const double* xs, const double* ys, std::size_t count,
                                         double x0, double x1, int width) {
    std::vector<TPixelColumn> columns;
    if (!(x1 > x0) || width < 1 || count == 0)
        return columns;
    columns.reserve(static_cast<std::size_t>(width) + 2);
    const double scale = width / (x1 - x0);
    TPixelColumn* current = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const double y = ys[i];
        // Example: x0 0, x1 10 and width 100 give scale 10, so x 2.35 lands at 23.5, in column 23.
        const double position = (xs[i] - x0) * scale;
        int column;
        if (!(position >= 0)) // also NaN
            column = -1;
        else if (position >= width)
            column = width;
        else
            column = static_cast<int>(position);
        if (current == nullptr || current->Column != column) {
            // A new column starts with all four values at its first point, so a later point can
            // beat only one of Min and Max.
            columns.push_back({column, y, y, y, y, true});
            current = &columns.back();
            continue;
        }
        if (y < current->Min) {
            current->Min = y;
            current->MinFirst = false; // the newest extreme is the low one: it comes last
        } else if (y > current->Max) {
            current->Max = y;
            current->MinFirst = true;
        }
        current->Last = y;
    }
    return columns;
}
