#include "DayStats.h"
#include "StatsPaths.h"
#include <cmath>

double TDayStats::FreqMean() const {
    return FreqSum / static_cast<double>(SampleCount);
}

double TDayStats::FreqStdDev() const {
    const double mean = FreqMean();
    double variance = FreqSumSq / static_cast<double>(SampleCount) - mean * mean;
    if (variance < 0)
        variance = 0;
    return std::sqrt(variance);
}

double TDayStats::VoltMean() const {
    return VoltSum / static_cast<double>(SampleCount);
}

TDayStats NewDayStats(TDateTime date) {
    TDayStats stats;
    stats.Date = date;
    stats.DateStr = DateText(date);
    return stats;
}
