/*
 * Checks histograms in two ways: the rows and report message of WriteHistogram through a temporary
 * output file, and the counts and centres of MakeHistogram directly. Bins run from the smallest to
 * the largest value, each value goes to the bin its truncated offset names, the maximum is clamped
 * into the last bin, and a file gets its header only when it is new.
 */
#include "Histogram.h"
#include "StatsFixture.h"

namespace {

class HistogramFixture : public StatsFixture {};

// Builds the expected rows, each made of the prefix, one tail and CRLF.
std::string Rows(const std::string& prefix, const std::vector<std::string>& tails) {
    std::string text;
    for (const std::string& t : tails)
        text += prefix + t + "\r\n";
    return text;
}

} // namespace

TEST_F(HistogramFixture, SingleValueFallsIntoTheFirstOfTwentyBins) {
    const TDateTime day = Day(2026, 4, 20);
    WriteHistogram(FView, "2026-04-20", day, "ROCOF", {0.0123}, 20);
    // All values equal gives a range of zero, so every centre is the value itself and the single
    // count sits in bin 0.
    std::vector<std::string> tails{"0.012300,1"};
    tails.resize(20, "0.012300,0");
    EXPECT_EQ(HistFile(day), "Date,Metric,BinCenter,Count\r\n" + Rows("2026-04-20,ROCOF,", tails));
    EXPECT_EQ(FView.Messages, std::vector<std::string>{
                                  "  Histogram written: ROCOF 2026-04-20 (20 bins, 1 samples)"});
}

TEST_F(HistogramFixture, MaximumIsClampedIntoTheLastBin) {
    const TDateTime day = Day(2026, 4, 20);
    // The range -0.5 to 0.5 in 4 bins gives a width of 0.25; 0.25 sits at offset 3, and 0.5 at
    // offset 4 is clamped to bin 3, so bin 3 counts 2.
    WriteHistogram(FView, "2026-04-20", day, "Delta", {-0.5, 0.25, 0.5}, 4);
    EXPECT_EQ(HistFile(day), "Date,Metric,BinCenter,Count\r\n" +
                                 Rows("2026-04-20,Delta,",
                                      {"-0.375000,1", "-0.125000,0", "0.125000,0", "0.375000,2"}));
}

TEST_F(HistogramFixture, HeaderOnlyInANewFile) {
    const TDateTime day = Day(2026, 4, 20);
    WriteHistogram(FView, "2026-04-20", day, "Delta", {-0.5, 0.25, 0.5}, 4);
    // The second day is added to the same file without a second header; its range of 1 to 2 in 2
    // bins gives centres 1.25 and 1.75.
    WriteHistogram(FView, "2026-04-21", Day(2026, 4, 21), "Delta", {1.0, 2.0}, 2);
    EXPECT_EQ(HistFile(day), "Date,Metric,BinCenter,Count\r\n" +
                                 Rows("2026-04-20,Delta,",
                                      {"-0.375000,1", "-0.125000,0", "0.125000,0", "0.375000,2"}) +
                                 Rows("2026-04-21,Delta,", {"1.250000,1", "1.750000,1"}));
}

TEST_F(HistogramFixture, NoValuesWriteNothing) {
    // With no values, neither a file nor a message is made.
    WriteHistogram(FView, "2026-04-20", Day(2026, 4, 20), "ROCOF", {}, 20);
    EXPECT_FALSE(std::filesystem::exists(HistFileName(Day(2026, 4, 20))));
    EXPECT_TRUE(FView.Messages.empty());
}

TEST(Histogram, BinsCoverTheValuesOwnRange) {
    const struct {
        std::vector<double> Values;
        int Bins;
        std::vector<int64_t> Counts;
    } cases[] = {
        {{0.002, 0.002, 0.002}, 5, {3, 0, 0, 0, 0}},    // all equal: bin 0
        {{2e7, 2e7}, 3, {2, 0, 0}},                     // equal, 1e-9 lost in rounding
        {{-0.5, 0.25, 0.5}, 4, {1, 0, 0, 2}},           // 0.25 lands on bin 3's edge
        {{0.0, 0.1, 0.2, 0.3, 0.4, 0.5}, 2, {3, 3}},    // truncation toward zero
        {{-0.003, -0.002, 0.002, 0.003}, 3, {2, 0, 2}}, // the gap around zero
    };
    // In the truncation case, the bins are 0.25 wide: 0, 0.1 and 0.2 sit at offsets below 1 and go
    // to bin 0, and 0.3, 0.4 and 0.5 go to bin 1.
    for (const auto& c : cases) {
        const THistogram h = MakeHistogram(c.Values, c.Bins);
        EXPECT_EQ(h.Counts, c.Counts);
    }
}

TEST(Histogram, TwoHundredBinsSpanTheRange) {
    std::vector<double> values;
    for (int i = 0; i <= 1000; ++i)
        values.push_back(-1.0 + i * 0.002);
    const THistogram h = MakeHistogram(values, 200);
    ASSERT_EQ(h.Counts.size(), 200u);
    int64_t total = 0;
    for (int64_t c : h.Counts)
        total += c;
    EXPECT_EQ(total, 1001);
    // The 1001 values run from -1 to 1 in steps of 0.002, so 200 bins are 0.01 wide, the first and
    // last centres are -0.995 and 0.995, and every value lands in a bin.
    EXPECT_DOUBLE_EQ(h.Centre(0), -1.0 + 0.005);
    EXPECT_DOUBLE_EQ(h.Centre(199), 1.0 - 0.005);
}
