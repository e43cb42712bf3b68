// Hours read side by side, whatever the order their samples come and their files end in,
// give the day the same bits as adding every sample one after another in the hours'
// order: the sums taken in turns, the extremes, the count and the values over the
// thresholds.
#include "DataLine.h"
#include "DayStats.h"
#include "HourSamples.h"
#include "SumTurns.h"
#include "ValueCounts.h"
#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <utility>

namespace {

constexpr double RocofThreshold = 0.01;
constexpr double DeltaThreshold = 0.004;
constexpr int Hours = 4;
constexpr int SamplesPerHour = 3000;

// Decimals as the monitor writes them, none exact in binary, so adding them in another
// order changes the sums' last bits. Some samples have no voltage.
std::vector<TDataSample> HourOfSamples(int hour) {
    std::vector<TDataSample> samples;
    unsigned seed = 2654435761u * static_cast<unsigned>(hour + 1);
    const auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    for (int i = 0; i < SamplesPerHour; ++i) {
        TDataSample s;
        s.Freq = (59900 + next(200)) / 1000.0;
        s.Volt = next(10) == 0 ? 0 : (1150 + next(100)) / 10.0;
        s.Delta = (next(81) - 40) / 1000.0;
        s.Rocof = (next(801) - 400) / 10000.0;
        samples.push_back(s);
    }
    return samples;
}

struct TDayResult {
    TDayStats Stats;
    std::vector<std::pair<double, int64_t>> Rocofs;
    std::vector<std::pair<double, int64_t>> Deltas;
};

// The distinct values in the order of first occurrence, each with its count.
std::vector<std::pair<double, int64_t>> PairsOf(const TValueCounts& counts) {
    std::vector<std::pair<double, int64_t>> pairs;
    counts.ForEach([&](double v, int64_t n) { pairs.emplace_back(v, n); });
    return pairs;
}

std::vector<std::pair<double, int64_t>> PairsOf(const std::vector<double>& values) {
    TValueCounts counts;
    for (double v : values)
        counts.Add(v);
    return PairsOf(counts);
}

// Sample after sample, hour after hour.
TDayResult OneByOne(const std::vector<std::vector<TDataSample>>& hours) {
    TDayResult day;
    std::vector<double> rocofs, deltas;
    for (const auto& hour : hours)
        for (const TDataSample& s : hour) {
            day.Stats.AddSample(s.Freq, s.Volt, s.Delta, s.Rocof);
            if (std::fabs(s.Rocof) >= RocofThreshold)
                rocofs.push_back(s.Rocof);
            if (std::fabs(s.Delta) >= DeltaThreshold)
                deltas.push_back(s.Delta);
        }
    day.Rocofs = PairsOf(rocofs);
    day.Deltas = PairsOf(deltas);
    return day;
}

// What a reading thread does to its hour: begin, take samples [From, To), start the file
// anew, end.
enum class TAct { Begin, Take, Restart, End };
struct TStep {
    int Hour;
    TAct Act;
    int From = 0;
    int To = 0;
};

// Runs the steps on one thread, in the order given, as the threads could have run them,
// then joins the hours in their order.
TDayResult InTurns(const std::vector<std::vector<TDataSample>>& hours,
                   const std::vector<TStep>& steps) {
    TDayResult day;
    TSumTurns turns(day.Stats, hours.size());
    std::deque<THourSamples> samples;
    for (std::size_t h = 0; h < hours.size(); ++h)
        samples.emplace_back(RocofThreshold, DeltaThreshold, turns);
    for (const TStep& step : steps) {
        THourSamples& hour = samples[static_cast<std::size_t>(step.Hour)];
        switch (step.Act) {
        case TAct::Begin:
            hour.Begin(static_cast<std::size_t>(step.Hour));
            hour.ExpectFileBytes(40 * SamplesPerHour);
            break;
        case TAct::Take:
            hour.Take(hours[static_cast<std::size_t>(step.Hour)].data() + step.From,
                      static_cast<std::size_t>(step.To - step.From));
            break;
        case TAct::Restart:
            hour.Restart();
            break;
        case TAct::End:
            hour.End();
            break;
        }
    }
    TValueCounts rocofs, deltas;
    for (THourSamples& hour : samples)
        hour.AddTo(day.Stats, rocofs, deltas);
    day.Rocofs = PairsOf(rocofs);
    day.Deltas = PairsOf(deltas);
    return day;
}

void ExpectSameBits(const TDayResult& got, const TDayResult& expected, const std::string& name) {
    const TDayStats& a = got.Stats;
    const TDayStats& b = expected.Stats;
    EXPECT_EQ(a.SampleCount, b.SampleCount) << name;
    EXPECT_EQ(a.FreqSum, b.FreqSum) << name;
    EXPECT_EQ(a.FreqSumSq, b.FreqSumSq) << name;
    EXPECT_EQ(a.VoltSum, b.VoltSum) << name;
    EXPECT_EQ(a.FreqMin, b.FreqMin) << name;
    EXPECT_EQ(a.FreqMax, b.FreqMax) << name;
    EXPECT_EQ(a.VoltMin, b.VoltMin) << name;
    EXPECT_EQ(a.VoltMax, b.VoltMax) << name;
    EXPECT_EQ(a.MaxPosROCOF, b.MaxPosROCOF) << name;
    EXPECT_EQ(a.MaxNegROCOF, b.MaxNegROCOF) << name;
    EXPECT_EQ(a.MaxPosDelta, b.MaxPosDelta) << name;
    EXPECT_EQ(a.MaxNegDelta, b.MaxNegDelta) << name;
    EXPECT_EQ(got.Rocofs, expected.Rocofs) << name;
    EXPECT_EQ(got.Deltas, expected.Deltas) << name;
}

std::vector<TStep> WholeHour(int hour) {
    return {{hour, TAct::Begin}, {hour, TAct::Take, 0, SamplesPerHour}, {hour, TAct::End}};
}

std::vector<TStep> Join(std::initializer_list<std::vector<TStep>> parts) {
    std::vector<TStep> steps;
    for (const auto& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

} // namespace

TEST(HourSamplesTurns, AnyOrderOfReadingGivesTheSumsOfOneByOne) {
    std::vector<std::vector<TDataSample>> hours;
    for (int h = 0; h < Hours; ++h)
        hours.push_back(HourOfSamples(h));
    const TDayResult expected = OneByOne(hours);
    // The fixture shows an order fault: the hours added the other way round give other sums.
    const TDayResult reversed = OneByOne({hours.rbegin(), hours.rend()});
    ASSERT_TRUE(reversed.Stats.FreqSum != expected.Stats.FreqSum ||
                reversed.Stats.FreqSumSq != expected.Stats.FreqSumSq ||
                reversed.Stats.VoltSum != expected.Stats.VoltSum);
    ASSERT_FALSE(expected.Rocofs.empty());
    ASSERT_FALSE(expected.Deltas.empty());

    const int half = SamplesPerHour / 2;
    const struct {
        const char* Name;
        std::vector<TStep> Steps;
    } cases[] = {
        {"one after another", Join({WholeHour(0), WholeHour(1), WholeHour(2), WholeHour(3)})},
        {"later hours end first and wait",
         Join({WholeHour(3), WholeHour(1), WholeHour(2), WholeHour(0)})},
        {"turn comes in the middle of a file",
         Join({{{0, TAct::Begin}, {1, TAct::Begin}, {1, TAct::Take, 0, half}},
               {{0, TAct::Take, 0, SamplesPerHour}, {0, TAct::End}},
               {{1, TAct::Take, half, SamplesPerHour}, {1, TAct::End}},
               WholeHour(2),
               WholeHour(3)})},
        {"file started anew after its turn came, with kept terms added",
         Join({{{1, TAct::Begin}, {1, TAct::Take, 0, half}},
               WholeHour(0),
               {{1, TAct::Take, half, half + 10},
                {1, TAct::Restart},
                {1, TAct::Take, 0, SamplesPerHour},
                {1, TAct::End}},
               WholeHour(2),
               WholeHour(3)})},
        {"file started anew while waiting", Join({{{2, TAct::Begin},
                                                   {2, TAct::Take, 0, half},
                                                   {2, TAct::Restart},
                                                   {2, TAct::Take, 0, SamplesPerHour},
                                                   {2, TAct::End}},
                                                  WholeHour(1),
                                                  WholeHour(0),
                                                  WholeHour(3)})},
        {"an hour without samples ends out of order",
         Join({WholeHour(2), {{1, TAct::Begin}, {1, TAct::End}}, WholeHour(0), WholeHour(3)})},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<TDataSample>> used = hours;
        // The hour that ended without samples is left out of the expected day.
        if (std::string(c.Name).rfind("an hour without", 0) == 0)
            used[1].clear();
        ExpectSameBits(InTurns(hours, c.Steps), OneByOne(used), c.Name);
    }
}
