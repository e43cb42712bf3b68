#include "HourSamples.h"
#include <algorithm>
#include <cmath>

namespace {

// A line of the monitor's takes more than 32 bytes, so one term per 32 bytes of the file is
// room enough; at most a little more than an hour at 60 readings a second (216 000) is
// made at once, so a large file of other lines takes memory only as its samples come.
constexpr std::size_t BytesPerTerm = 32;
constexpr std::size_t MostTermsAtOnce = std::size_t{1} << 18;

} // namespace

THourSamples::THourSamples(double rocofThreshold, double deltaThreshold, TDayStats& day,
                           TValueBlocks& rocof, TValueBlocks& delta)
    : FRocofThreshold(rocofThreshold), FDeltaThreshold(deltaThreshold), FDay(&day),
      FDayRocofs(&rocof), FDayDeltas(&delta) {
    MarkDay();
}

void THourSamples::MarkDay() {
    FMark = {FDay->FreqSum, FDay->FreqSumSq, FDay->VoltSum, FDayRocofs->Size(), FDayDeltas->Size()};
}

void THourSamples::ExpectFileBytes(std::size_t bytes) {
    // Reserved pages the file does not fill are never touched, so they cost no memory.
    if (!FDay)
        FTerms.reserve(std::min(bytes / BytesPerTerm, MostTermsAtOnce));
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
                FDayRocofs->Push(s->Rocof);
            if (std::fabs(s->Delta) >= FDeltaThreshold)
                FDayDeltas->Push(s->Delta);
        }
        return;
    }
    for (const TDataSample* s = samples; s != samples + count; ++s) {
        FPart.AddExtremes(s->Freq, s->Volt, s->Delta, s->Rocof);
        FTerms.push_back({s->Freq, s->Volt > 0 ? s->Volt : 0.0});
        if (std::fabs(s->Rocof) >= FRocofThreshold)
            FRocofs.Push(s->Rocof);
        if (std::fabs(s->Delta) >= FDeltaThreshold)
            FDeltas.Push(s->Delta);
    }
}

void THourSamples::Restart() {
    FPart = TDayStats();
    if (FDay) {
        FDay->FreqSum = FMark.FreqSum;
        FDay->FreqSumSq = FMark.FreqSumSq;
        FDay->VoltSum = FMark.VoltSum;
        FDayRocofs->Truncate(FMark.Rocofs);
        FDayDeltas->Truncate(FMark.Deltas);
        return;
    }
    FTerms.clear();
    FRocofs.Truncate(0);
    FDeltas.Truncate(0);
}

void THourSamples::AddTo(TDayStats& day, TValueBlocks& rocof, TValueBlocks& delta) {
    day.SampleCount += FPart.SampleCount;
    day.MergeExtremes(FPart);
    if (FDay) {
        FPart = TDayStats();
        MarkDay();
        return;
    }
    for (const TSumTerms& terms : FTerms) {
        day.AddFreqSums(terms.Freq);
        day.AddVoltSum(terms.Volt);
    }
    rocof.Append(std::move(FRocofs));
    delta.Append(std::move(FDeltas));
    Restart();
}
