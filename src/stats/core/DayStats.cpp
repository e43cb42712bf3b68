/*
 * Works out a day's derived values from its running sums, merges another record's extremes into
 * this one, and makes the blank record for a date. The mean and deviation divide by SampleCount,
 * so they need a count above zero. MergeExtremes leaves the count and the sums to the caller.
 */
#include "DayStats.h"
#include "StatsPaths.h"
#include <cmath>

double TDayStats::FreqMean() const {
    return FreqSum / static_cast<double>(SampleCount);
}

double TDayStats::FreqStdDev() const {
    const double mean = FreqMean();
    // Variance is the mean of the squares less the square of the mean. For example, samples 49.9
    // and 50.1 give 5000.02/2 - 50*50 = 0.01, so the deviation is 0.1.
    double variance = FreqSumSq / static_cast<double>(SampleCount) - mean * mean;
    if (variance < 0)
        variance = 0;
    return std::sqrt(variance);
}

double TDayStats::VoltMean() const {
    return VoltSum / static_cast<double>(SampleCount);
}

namespace {

// The same comparisons as AddExtremes makes, so NaN never replaces what is kept.
void KeepLower(double& kept, double value) {
    if (kept > value)
        kept = value;
}

void KeepHigher(double& kept, double value) {
    if (value > kept)
        kept = value;
}

} // namespace

// Each field keeps the lower or the higher of the two, compared as AddExtremes compares. The count
// and the sums are not touched here.
void TDayStats::MergeExtremes(const TDayStats& part) {
    KeepLower(FreqMin, part.FreqMin);
    KeepHigher(FreqMax, part.FreqMax);
    KeepLower(VoltMin, part.VoltMin);
    KeepHigher(VoltMax, part.VoltMax);
    KeepHigher(MaxPosROCOF, part.MaxPosROCOF);
    KeepLower(MaxNegROCOF, part.MaxNegROCOF);
    KeepHigher(MaxPosDelta, part.MaxPosDelta);
    KeepLower(MaxNegDelta, part.MaxNegDelta);
}

// Only the date and its text are set. Valid stays false and every running field keeps its starting
// value.
TDayStats NewDayStats(TDateTime date) {
    TDayStats stats;
    stats.Date = date;
    stats.DateStr = DateText(date);
    return stats;
}
