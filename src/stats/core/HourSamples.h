#pragma once
// One hourly file's share of a day's statistics, gathered on its own so that the day's
// files can be read side by side and then joined in their order.
#include "DayStats.h"
#include "HourlySampleSink.h"
#include "SumTerms.h"
#include "SumTurns.h"
#include "ValueCounts.h"
#include <vector>

class THourSamples : public THourlySampleSink {
public:
    // For files read side by side: the day's sums are added in turns.
    THourSamples(double rocofThreshold, double deltaThreshold, TSumTurns& turns)
        : FRocofThreshold(rocofThreshold), FDeltaThreshold(deltaThreshold), FDay(&turns.Day()),
          FTurns(&turns) {}
    // For files read one after another, each joined (AddTo) before the next is read: the
    // sums go straight into day as the samples come, in the same order, without an hour's
    // terms kept on the way. A file started anew takes back what it had added.
    THourSamples(double rocofThreshold, double deltaThreshold, TDayStats& day);
    // The day is held by address.
    THourSamples(const THourSamples&) = delete;
    THourSamples& operator=(const THourSamples&) = delete;

    // Before and after reading (or skipping) the day's hour-th file, on the thread that
    // reads it; every hour begins and ends, in any order.
    void Begin(std::size_t hour);
    void End();

    void ExpectFileBytes(std::size_t bytes) override;
    void Take(const TDataSample* samples, std::size_t count) override;
    void Restart() override;

    int64_t Count() const { return FPart.SampleCount; }
    // Once the hour has ended and the hours before it are joined: adds the file's samples
    // to day as AddSample one by one would, in the file's order, and its values at or above
    // their threshold to rocof and delta. Made straight into the day, it takes the same
    // day. Empties this for the next file, keeping its memory.
    void AddTo(TDayStats& day, TValueCounts& rocof, TValueCounts& delta);

private:
    void TakeTurn();

    double FRocofThreshold;
    double FDeltaThreshold;
    TDayStats FPart;      // the count and the extremes; the sums go to FDay
    TValueCounts FRocofs; // at or above the threshold
    TValueCounts FDeltas;
    TDayStats* FDay;
    // Where the day's sums stood before this file, to go back to.
    double FMarkFreqSum = 0;
    double FMarkFreqSumSq = 0;
    double FMarkVoltSum = 0;
    // Side by side: the turns, this file's hour, and whether its turn has come; until it
    // has, the sums' terms wait in FTerms, lent by the turns.
    TSumTurns* FTurns = nullptr;
    std::size_t FHour = 0;
    bool FInTurn = true;
    std::size_t FTermsRoom = 0;
    std::vector<TSumTerms>* FTerms = nullptr;
};
