/*
 * Gathers one hourly file's samples. The count and the extremes go into a private record, and
 * values at or above their thresholds go into value counts. The day's frequency and voltage sums
 * either go straight into the day, or wait as terms until TSumTurns gives this hour its turn. The
 * sums are floating-point, so they are added in the order of the hours and of the samples. Begin
 * sets the hour, Take receives blocks of samples, Restart undoes a file that is read again, End
 * hands the terms back to the turns, and AddTo joins the file into the day.
 */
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

THourSamples::THourSamples(double rocofThreshold, double deltaThreshold, TDayStats& day)
    : FRocofThreshold(rocofThreshold), FDeltaThreshold(deltaThreshold), FDay(&day),
      FMarkFreqSum(day.FreqSum), FMarkFreqSumSq(day.FreqSumSq), FMarkVoltSum(day.VoltSum) {}

void THourSamples::Begin(std::size_t hour) {
    FHour = hour;
    // Without turns the sums always go straight into the day. With turns a file waits until
    // IsTurnOf says its hour is next.
    FInTurn = FTurns == nullptr;
}

void THourSamples::End() {
    // FTerms is nullptr when this hour borrowed no terms.
    if (FTurns)
        FTurns->End(FHour, FTerms);
    FTerms = nullptr;
    FTermsRoom = 0;
}

// Marks the day's sums before adding anything, so Restart can go back to them. It then adds the
// waiting terms in their order and returns their vector to the turns.
void THourSamples::TakeTurn() {
    FMarkFreqSum = FDay->FreqSum;
    FMarkFreqSumSq = FDay->FreqSumSq;
    FMarkVoltSum = FDay->VoltSum;
    if (FTerms) {
        AddSumTerms(*FDay, *FTerms);
        FTurns->GiveBack(*FTerms);
        FTerms = nullptr;
    }
    FInTurn = true;
}

void THourSamples::ExpectFileBytes(std::size_t bytes) {
    // For example, 3 200 000 bytes give room for 100 000 terms, and 16 000 000 bytes give 500 000,
    // capped to 262 144 (1 << 18).
    FTermsRoom = std::min(bytes / BytesPerTerm, MostTermsAtOnce);
}

void THourSamples::Take(const TDataSample* samples, std::size_t count) {
    // The count is taken before the turn check, so it covers every sample on either path.
    FPart.SampleCount += static_cast<int64_t>(count);
    // The turn is checked once per block. Once taken it stays taken, because TakeTurn sets
    // FInTurn.
    if (!FInTurn && FTurns->IsTurnOf(FHour))
        TakeTurn();
    const auto keepOverThresholds = [&](const TDataSample& s) {
        if (std::fabs(s.Rocof) >= FRocofThreshold)
            FRocofs.Add(s.Rocof);
        if (std::fabs(s.Delta) >= FDeltaThreshold)
            FDeltas.Add(s.Delta);
    };
    if (FInTurn) {
        TDayStats& day = *FDay;
        for (const TDataSample* s = samples; s != samples + count; ++s) {
            FPart.AddExtremes(s->Freq, s->Volt, s->Delta, s->Rocof);
            day.AddFreqSums(s->Freq);
            if (s->Volt > 0)
                day.AddVoltSum(s->Volt);
            keepOverThresholds(*s);
        }
        return;
    }
    // Terms are borrowed from the turns on the first block that must wait, with the room
    // ExpectFileBytes worked out.
    if (!FTerms)
        FTerms = &FTurns->LendTerms(FTermsRoom);
    std::vector<TSumTerms>& terms = *FTerms;
    for (const TDataSample* s = samples; s != samples + count; ++s) {
        FPart.AddExtremes(s->Freq, s->Volt, s->Delta, s->Rocof);
        terms.push_back(SumTermsOf(s->Freq, s->Volt));
        keepOverThresholds(*s);
    }
}

// Drops everything this file gave. Sums already added to the day go back to the marks, and terms
// still waiting are only cleared.
void THourSamples::Restart() {
    FPart = TDayStats();
    FRocofs.Clear();
    FDeltas.Clear();
    if (FTerms)
        FTerms->clear();
    if (FInTurn) {
        FDay->FreqSum = FMarkFreqSum;
        FDay->FreqSumSq = FMarkFreqSumSq;
        FDay->VoltSum = FMarkVoltSum;
    }
}

// Only the count, the extremes and the value counts are joined here. The sums are already in the
// day, or are added when the turn comes.
void THourSamples::AddTo(TDayStats& day, TValueCounts& rocof, TValueCounts& delta) {
    day.SampleCount += FPart.SampleCount;
    day.MergeExtremes(FPart);
    rocof.Merge(FRocofs);
    delta.Merge(FDeltas);
    FPart = TDayStats();
    FRocofs.Clear();
    FDeltas.Clear();
    // Without turns, the next file's marks start from the day's sums as they now stand.
    if (!FTurns) {
        FMarkFreqSum = FDay->FreqSum;
        FMarkFreqSumSq = FDay->FreqSumSq;
        FMarkVoltSum = FDay->VoltSum;
    }
}
