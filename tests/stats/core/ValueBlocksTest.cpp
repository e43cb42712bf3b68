// Values kept in blocks come back in their order, whatever was appended, joined or taken
// back, across the blocks' edges; and a histogram over them is the one over the same
// values in a vector.
#include "ValueBlocks.h"
#include "Histogram.h"
#include <gtest/gtest.h>

namespace {

// Collects the values span by span through ForEachSpan. The result shows their order, and that no
// span was skipped or repeated.
std::vector<double> ValuesOf(const TValueBlocks& blocks) {
    std::vector<double> values;
    blocks.ForEachSpan([&](std::span<const double> span) {
        values.insert(values.end(), span.begin(), span.end());
    });
    return values;
}

// first, first + 1, ... count values.
std::vector<double> Counting(int first, int count) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(first + i);
    return values;
}

void PushAll(TValueBlocks& blocks, const std::vector<double>& values) {
    for (double v : values)
        blocks.Push(v);
}

} // namespace

// Each case pushes values, truncates, appends a second list by move, and pushes again. The
// expected values are built the same way in a plain vector.
TEST(ValueBlocks, PushTruncateAndAppendKeepTheOrder) {
    // Counts around the block size (8192 values), so the edges are crossed both ways.
    const struct {
        int Pushed;
        // This may exceed Pushed, as in the case 20000/30000. Truncate then keeps everything,
        // which is why kept is the smaller of the two.
        int KeptAfterTruncate;
        int Appended; // a second list with its own part-full last block
        int PushedAfter;
    } cases[] = {
        {0, 0, 0, 0},
        {5, 2, 3, 4},
        {8192, 8192, 1, 1},
        {8193, 8191, 10, 9000},
        {20000, 0, 8192, 3},
        {20000, 16384, 5, 0},
        {20000, 30000, 0, 8192},
        {100, 100, 20000, 20000},
    };
    for (const auto& c : cases) {
        TValueBlocks day;
        PushAll(day, Counting(0, c.Pushed));
        day.Truncate(static_cast<std::size_t>(c.KeptAfterTruncate));
        const int kept = std::min(c.Pushed, c.KeptAfterTruncate);
        TValueBlocks hour;
        // The appended values start at 100000 and the later pushes at 200000, so each run can be
        // told apart in the result.
        PushAll(hour, Counting(100000, c.Appended));
        day.Append(std::move(hour));
        PushAll(day, Counting(200000, c.PushedAfter));

        std::vector<double> expected = Counting(0, kept);
        for (const auto& more : {Counting(100000, c.Appended), Counting(200000, c.PushedAfter)})
            expected.insert(expected.end(), more.begin(), more.end());
        const std::string name = std::to_string(c.Pushed) + "/" +
                                 std::to_string(c.KeptAfterTruncate) + "/" +
                                 std::to_string(c.Appended) + "/" + std::to_string(c.PushedAfter);
        EXPECT_EQ(ValuesOf(day), expected) << name;
        EXPECT_EQ(day.Size(), expected.size()) << name;
        EXPECT_EQ(day.Empty(), expected.empty()) << name;
        // After a move Append, the source list must be empty and yield no spans.
        EXPECT_TRUE(hour.Empty()) << name;
        EXPECT_EQ(ValuesOf(hour), std::vector<double>{}) << name;
    }
}

// Four appended lists of 5000 values each leave part-full blocks (5000 of 8192) in the middle of
// the list, not only at its end.
TEST(ValueBlocks, TruncateAcrossJoinedPartFullBlocks) {
    TValueBlocks day;
    std::vector<double> expected;
    for (int part = 0; part < 4; ++part) {
        TValueBlocks hour;
        PushAll(hour, Counting(part * 10000, 5000));
        day.Append(std::move(hour));
    }
    // 12345 = 5000 + 5000 + 2345. The first two parts stay whole, the third keeps 20000 to 22344,
    // and the fourth is dropped.
    day.Truncate(12345); // in the third of the four part-full blocks
    for (int part = 0; part < 3; ++part) {
        const std::vector<double> run = Counting(part * 10000, part < 2 ? 5000 : 2345);
        expected.insert(expected.end(), run.begin(), run.end());
    }
    EXPECT_EQ(ValuesOf(day), expected);
    // A push after this truncate must come right after 22344, not behind the dropped values.
    day.Push(-1);
    expected.push_back(-1);
    EXPECT_EQ(ValuesOf(day), expected);
    day.Truncate(0);
    EXPECT_TRUE(day.Empty());
    EXPECT_EQ(ValuesOf(day), std::vector<double>{});
}

TEST(ValueBlocks, HistogramIsTheOneOfTheSameValuesInAVector) {
    std::vector<double> values;
    TValueBlocks blocks;
    // The five parts hold 3000, 3977, 4954, 5931 and 6908 values, so their joins fall at different
    // places in the blocks.
    for (int hour = 0; hour < 5; ++hour) {
        TValueBlocks part;
        for (int i = 0; i < 3000 + 977 * hour; ++i) {
            // i and hour are never negative, so the remainder lies between 0 and 20000. The values
            // therefore run from -0.1 to 0.1.
            const double v = ((i * 7919 + hour * 104729) % 20001 - 10000) / 100000.0;
            values.push_back(v);
            part.Push(v);
        }
        blocks.Append(std::move(part));
    }
    for (int bins : {1, 7, 20, 200}) {
        const THistogram fromVector = MakeHistogram(values, bins);
        const THistogram fromBlocks = MakeHistogram(blocks, bins);
        // Counts, minimum and width are compared exactly, so the histogram over blocks must do the
        // same arithmetic as the one over the vector.
        EXPECT_EQ(fromBlocks.Counts, fromVector.Counts) << bins;
        EXPECT_EQ(fromBlocks.Min, fromVector.Min) << bins;
        EXPECT_EQ(fromBlocks.Width, fromVector.Width) << bins;
    }
}
