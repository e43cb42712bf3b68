#pragma once
// One hourly file's share of a day's statistics, gathered on its own so that the day's
// files can be read side by side and then joined in their order.
#include "DayStats.h"
#include "HourlySampleSink.h"
#include "ValueBlocks.h"
#include <vector>

class THourSamples : public THourlySampleSink {
public:
    THourSamples(double rocofThreshold, double deltaThreshold)
        : FRocofThreshold(rocofThreshold), FDeltaThreshold(deltaThreshold) {}
    // For files read one after another, each joined (AddTo) before the next is read: the
    // sums and the values at or above their threshold go straight into day, rocof and
    // delta as the samples come, in the same order, without an hour's values kept on the
    // way. A file started anew takes back what it had added.
    THourSamples(double rocofThreshold, double deltaThreshold, TDayStats& day, TValueBlocks& rocof,
                 TValueBlocks& delta);
    // The day's lists are held by address.
    THourSamples(const THourSamples&) = delete;
    THourSamples& operator=(const THourSamples&) = delete;

    void ExpectFileBytes(std::size_t bytes) override;
    void Take(const TDataSample* samples, std::size_t count) override;
    // Also how the next file starts.
    void Restart() override;

    int64_t Count() const { return FPart.SampleCount; }
    // Adds the file's samples to day as AddSample one by one would, in the file's order,
    // and appends its values at or above their threshold to rocof and delta. Empties
    // this for the next file, keeping the memory of the sums' terms: an hour's worth,
    // allocated once. Made straight into the day, it takes the same day and values.
    void AddTo(TDayStats& day, TValueBlocks& rocof, TValueBlocks& delta);

private:
    // One sample's terms of the day's sums, to be added in the file's order. Volt is 0 for
    // a sample without a positive voltage: the voltage sum starts at +0 and only grows, so
    // adding +0 leaves it exactly as it was, and the terms need no test when added.
    struct TSumTerms {
        double Freq;
        double Volt;
    };
    // Where the day stood before this file, to go back to.
    struct TDayMark {
        double FreqSum, FreqSumSq, VoltSum;
        std::size_t Rocofs, Deltas;
    };
    void MarkDay();

    double FRocofThreshold;
    double FDeltaThreshold;
    TDayStats FPart; // the count and the extremes; the sums wait for AddTo
    std::vector<TSumTerms> FTerms;
    TValueBlocks FRocofs; // at or above the threshold
    TValueBlocks FDeltas;
    // Straight into the day: these instead of the three lists above.
    TDayStats* FDay = nullptr;
    TValueBlocks* FDayRocofs = nullptr;
    TValueBlocks* FDayDeltas = nullptr;
    TDayMark FMark{};
};
