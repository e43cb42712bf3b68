// Values counted by their first occurrence give the histogram of the values one by one,
// whatever repeats, and however the counts were made and joined.
#include "ValueCounts.h"
#include "Histogram.h"
#include <gtest/gtest.h>
#include <utility>

namespace {

std::vector<std::pair<double, int64_t>> PairsOf(const TValueCounts& counts) {
    std::vector<std::pair<double, int64_t>> pairs;
    counts.ForEach([&](double v, int64_t n) { pairs.emplace_back(v, n); });
    return pairs;
}

// The distinct values (by their bits) in the order of first occurrence, with their counts,
// found the slow way.
std::vector<std::pair<double, int64_t>> SlowPairs(const std::vector<double>& values) {
    std::vector<std::pair<double, int64_t>> pairs;
    for (double v : values) {
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) {
            return std::bit_cast<uint64_t>(p.first) == std::bit_cast<uint64_t>(v);
        });
        if (it == pairs.end())
            pairs.emplace_back(v, 1);
        else
            ++it->second;
    }
    return pairs;
}

// Monitor-like decimals that repeat, with far more distinct ones than the first table holds.
std::vector<double> ManyValues(int count, int distinct) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(((i * 7919) % distinct - distinct / 2) / 10000.0);
    return values;
}

} // namespace

TEST(ValueCounts, CountsInTheOrderOfFirstOccurrenceAndGiveTheSameHistogram) {
    const struct {
        const char* Name;
        std::vector<double> Values;
    } cases[] = {
        {"one value", {0.0123}},
        {"repeats", {0.5, -0.25, 0.5, 0.5, -0.25, 1.0}},
        // 0 and -0 compare equal: the histogram keeps whichever came first as the extreme.
        {"zero first", {0.0, -0.0, 0.0, 0.25}},
        {"minus zero first", {-0.0, 0.0, -0.25, -0.0}},
        {"all equal", {0.002, 0.002, 0.002}},
        {"equal and large", {2e7, 2e7}},
        {"the table grows", ManyValues(20000, 5003)},
        {"all distinct", ManyValues(3000, 100003)},
    };
    for (const auto& c : cases) {
        TValueCounts counts;
        for (double v : c.Values)
            counts.Add(v);
        EXPECT_EQ(counts.Size(), c.Values.size()) << c.Name;
        const auto pairs = PairsOf(counts);
        const auto expected = SlowPairs(c.Values);
        ASSERT_EQ(pairs.size(), expected.size()) << c.Name;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(std::bit_cast<uint64_t>(pairs[i].first),
                      std::bit_cast<uint64_t>(expected[i].first))
                << c.Name << " " << i;
            EXPECT_EQ(pairs[i].second, expected[i].second) << c.Name << " " << i;
        }
        for (int bins : {1, 3, 20, 200}) {
            const THistogram one = MakeHistogram(c.Values, bins);
            const THistogram counted = MakeHistogram(counts, bins);
            EXPECT_EQ(counted.Counts, one.Counts) << c.Name << " " << bins;
            EXPECT_EQ(std::bit_cast<uint64_t>(counted.Min), std::bit_cast<uint64_t>(one.Min))
                << c.Name << " " << bins;
            EXPECT_EQ(counted.Width, one.Width) << c.Name << " " << bins;
        }
    }
}

TEST(ValueCounts, MergedPartsAreTheWholeAddedOneByOne) {
    const std::vector<double> values = ManyValues(30000, 1501);
    TValueCounts whole;
    for (double v : values)
        whole.Add(v);
    TValueCounts day;
    TValueCounts part;
    for (std::size_t start = 0; start < values.size(); start += 7001) {
        for (std::size_t i = start; i < std::min(values.size(), start + 7001); ++i)
            part.Add(values[i]);
        day.Merge(part);
        part.Clear(); // used again, as an hour's place is
    }
    EXPECT_TRUE(part.Empty());
    EXPECT_EQ(PairsOf(part).size(), 0u);
    EXPECT_EQ(day.Size(), whole.Size());
    EXPECT_EQ(PairsOf(day), PairsOf(whole));
}
