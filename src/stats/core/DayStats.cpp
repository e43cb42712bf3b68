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

void TDayStats::MergeExtremes(const TDayStats& part) {
    if (FreqMin > part.FreqMin)
        FreqMin = part.FreqMin;
    if (part.FreqMax > FreqMax)
        FreqMax = part.FreqMax;
    if (VoltMin > part.VoltMin)
        VoltMin = part.VoltMin;
    if (part.VoltMax > VoltMax)
        VoltMax = part.VoltMax;
    if (part.MaxPosROCOF > MaxPosROCOF)
        MaxPosROCOF = part.MaxPosROCOF;
    if (MaxNegROCOF > part.MaxNegROCOF)
        MaxNegROCOF = part.MaxNegROCOF;
    if (part.MaxPosDelta > MaxPosDelta)
        MaxPosDelta = part.MaxPosDelta;
    if (MaxNegDelta > part.MaxNegDelta)
        MaxNegDelta = part.MaxNegDelta;
}

TDayStats NewDayStats(TDateTime date) {
    TDayStats stats;
    stats.Date = date;
    stats.DateStr = DateText(date);
    return stats;
}
