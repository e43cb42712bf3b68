#include "HourSamples.h"
#include <cmath>

THourSamples::THourSamples(double rocofThreshold, double deltaThreshold, TDayStats& day,
                           std::vector<double>& rocof, std::vector<double>& delta)
    : FRocofThreshold(rocofThreshold), FDeltaThreshold(deltaThreshold), FDay(&day),
      FDayRocofs(&rocof), FDayDeltas(&delta) {
    MarkDay();
}

void THourSamples::MarkDay() {
    FMark = {FDay->FreqSum, FDay->FreqSumSq, FDay->VoltSum, FDayRocofs->size(), FDayDeltas->size()};
}

void THourSamples::Take(const TDataSample* samples, std::size_t count) {
    FPart.SampleCount += static_cast<int64_t>(count);
    if (FDay) {
        TDayStats& day = *FDay;
        for (const TDataSample* s = samples; s != samples + count; ++s) {
            FPart.AddExtremes(s->Freq, s->Volt, s->Delta, s->Rocof);
            day.AddFreqSums(s->Freq);
            if (s->Volt > 0)
                day.AddVoltSum(s->Volt);
            if (std::fabs(s->Rocof) >= FRocofThreshold)
                FDayRocofs->push_back(s->Rocof);
            if (std::fabs(s->Delta) >= FDeltaThreshold)
                FDayDeltas->push_back(s->Delta);
        }
        return;
    }
    for (const TDataSample* s = samples; s != samples + count; ++s) {
        FPart.AddExtremes(s->Freq, s->Volt, s->Delta, s->Rocof);
        FFreqs.push_back(s->Freq);
        if (s->Volt > 0)
            FVolts.push_back(s->Volt);
        if (std::fabs(s->Rocof) >= FRocofThreshold)
            FRocofs.push_back(s->Rocof);
        if (std::fabs(s->Delta) >= FDeltaThreshold)
            FDeltas.push_back(s->Delta);
    }
}

void THourSamples::Restart() {
    FPart = TDayStats();
    if (FDay) {
        FDay->FreqSum = FMark.FreqSum;
        FDay->FreqSumSq = FMark.FreqSumSq;
        FDay->VoltSum = FMark.VoltSum;
        FDayRocofs->resize(FMark.Rocofs);
        FDayDeltas->resize(FMark.Deltas);
        return;
    }
    FFreqs.clear();
    FVolts.clear();
    FRocofs.clear();
    FDeltas.clear();
}

void THourSamples::AddTo(TDayStats& day, std::vector<double>& rocof, std::vector<double>& delta) {
    day.SampleCount += FPart.SampleCount;
    day.MergeExtremes(FPart);
    if (FDay) {
        FPart = TDayStats();
        MarkDay();
        return;
    }
    for (double freq : FFreqs)
        day.AddFreqSums(freq);
    for (double volt : FVolts)
        day.AddVoltSum(volt);
    rocof.insert(rocof.end(), FRocofs.begin(), FRocofs.end());
    delta.insert(delta.end(), FDeltas.begin(), FDeltas.end());
    Restart();
}
