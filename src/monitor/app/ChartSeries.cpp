/*
 * Finds the lowest and highest value of the series, or returns false when it has none.
 */
#include "ChartSeries.h"

#include <algorithm>

bool TChartSeries::YRange(double& min, double& max) const {
    if (FY.empty())
        return false;
    const auto [lo, hi] = std::minmax_element(FY.begin(), FY.end());
    min = *lo;
    max = *hi;
    return true;
}
