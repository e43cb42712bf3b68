#include "HourSamples.h"
#include <cmath>

void THourSamples::Take(const TDataSample* samples, std::size_t count) {
    for (const TDataSample* s = samples; s != samples + count; ++s) {
        ++FPart.SampleCount;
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
    FFreqs.clear();
    FVolts.clear();
    FRocofs.clear();
    FDeltas.clear();
}

void THourSamples::AddTo(TDayStats& day, std::vector<double>& rocof, std::vector<double>& delta) {
    day.SampleCount += FPart.SampleCount;
    for (double freq : FFreqs)
        day.AddFreqSums(freq);
    for (double volt : FVolts)
        day.AddVoltSum(volt);
    day.MergeExtremes(FPart);
    rocof.insert(rocof.end(), FRocofs.begin(), FRocofs.end());
    delta.insert(delta.end(), FDeltas.begin(), FDeltas.end());
    Restart();
}
