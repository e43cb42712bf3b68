#pragma once
// One day's statistics: running extremes and sums over the day's valid samples.
#include "DateTime.h"
#include <cstdint>
#include <string>

struct TDayStats {
    TDateTime Date = 0;
    std::string DateStr; // "yyyy-mm-dd"
    int64_t SampleCount = 0;
    double FreqMin = 1e9;
    double FreqMax = -1e9;
    double FreqSum = 0;
    double FreqSumSq = 0;
    // Only samples with a positive voltage reach the three voltage fields.
    double VoltMin = 1e9;
    double VoltMax = -1e9;
    double VoltSum = 0;
    // The extremes start at 0, so the positive ones never go below it and the
    // negative ones never above it.
    double MaxPosROCOF = 0;
    double MaxNegROCOF = 0;
    double MaxPosDelta = 0;
    double MaxNegDelta = 0;
    bool Valid = false;

    void AddSample(double freq, double volt, double delta, double rocof) {
        ++SampleCount;
        AddFreqSums(freq);
        if (volt > 0)
            AddVoltSum(volt);
        AddExtremes(freq, volt, delta, rocof);
    }
    // The sums depend on the order their samples come in; the extremes do not.
    void AddFreqSums(double freq) {
        FreqSum += freq;
        FreqSumSq += freq * freq;
    }
    void AddVoltSum(double volt) { VoltSum += volt; }
    void AddExtremes(double freq, double volt, double delta, double rocof) {
        if (FreqMin > freq)
            FreqMin = freq;
        if (freq > FreqMax)
            FreqMax = freq;
        if (volt > 0) {
            if (VoltMin > volt)
                VoltMin = volt;
            if (volt > VoltMax)
                VoltMax = volt;
        }
        if (rocof > MaxPosROCOF)
            MaxPosROCOF = rocof;
        if (MaxNegROCOF > rocof)
            MaxNegROCOF = rocof;
        if (delta > MaxPosDelta)
            MaxPosDelta = delta;
        if (MaxNegDelta > delta)
            MaxNegDelta = delta;
    }
    // part's extremes taken in, as if its samples had been added here.
    void MergeExtremes(const TDayStats& part);

    // Callers ask only when SampleCount > 0.
    double FreqMean() const;
    // Population standard deviation by the sum-of-squares formula; a negative variance
    // left by rounding counts as 0.
    double FreqStdDev() const;
    // Divided by all valid samples, also those without a positive voltage.
    double VoltMean() const;
};

// A fresh record for the day: DateStr "%4.4d-%2.2d-%2.2d" of the date's calendar day.
TDayStats NewDayStats(TDateTime date);
