/*
 * Checks the yearly statistics and histogram files end to end. Rows and histograms written into
 * the fixture's FView with WriteStatsRow and WriteHistogram are read back with ReadStatsYear and
 * ReadHistYear, and text is parsed directly with ParseStatsYear and ParseHistYear. The tests cover
 * the order of days, a day written more than once, lines that cannot be read, and files whose
 * first line is not the statistics header. The Notes of each result are checked next to its data,
 * because repeats and skipped lines are reported there and are not errors.
 */
#include "StatsYearFiles.h"
#include "DayStats.h"
#include "Histogram.h"
#include "StatsFile.h"
#include "StatsFixture.h"
#include "TextFile.h"

namespace {

class StatsYearFilesFixture : public StatsFixture {};

TDayStats Sampled(TDateTime date, double base, double volt) {
    TDayStats s = NewDayStats(date);
    s.AddSample(base, volt, 0.012, -0.0015);
    s.AddSample(base + 0.1, volt + 2, -0.02, 0.0021);
    s.AddSample(base - 0.05, volt - 1, 0, 0);
    return s;
}

// The headers end with the CRLF line end that the files use, so these can start file text for the
// parsers.
const std::string StatsHeader = std::string(StatsFileHeader) + "\r\n";
const std::string HistHeader = std::string(HistFileHeader) + "\r\n";

} // namespace

TEST_F(StatsYearFilesFixture, ReadsBackWhatTheWriterWrote) {
    // The days are written out of order and two months apart. All of them still land in one year
    // file, reached through StatsFileName of any one of them.
    const TDateTime may1 = Day(2026, 5, 1), may3 = Day(2026, 5, 3), jan9 = Day(2026, 1, 9);
    const TDayStats written[] = {Sampled(may3, 50.01, 230), Sampled(may1, 49.98, 0),
                                 Sampled(jan9, 50.2, 231)};
    for (const TDayStats& s : written)
        WriteStatsRow(FView, s);
    // The three values span -0.5 to 0.5, so 4 bins give a width of 0.25. The value -0.5 falls in
    // bin 0, and both 0.25 and 0.5 fall in the last bin, giving counts {1, 0, 0, 2}.
    WriteHistogram(FView, "2026-05-03", may3, "ROCOF", {-0.5, 0.25, 0.5}, 4);
    // A single value has no spread, so it lands in bin 0 of the 3 bins.
    WriteHistogram(FView, "2026-05-03", may3, "Delta", {0.0123}, 3);
    WriteHistogram(FView, "2026-05-01", may1, "Delta", {1.0, 2.0}, 2);

    const TStatsYear year = ReadStatsYear(StatsFileName(may1));
    ASSERT_EQ(year.Days.size(), 3u);
    // When no day repeats and no line is skipped, Notes has no text.
    EXPECT_EQ(year.Notes.Text(), "");
    // Sorted by date although written in the order of processing.
    const TDayStats* expected[] = {&written[2], &written[1], &written[0]};
    for (size_t i = 0; i < 3; ++i) {
        const TDayStats& w = *expected[i];
        const TStatsDay& r = year.Days[i];
        SCOPED_TRACE(w.DateStr);
        EXPECT_EQ(r.DateStr, w.DateStr);
        EXPECT_EQ(r.Date, w.Date);
        EXPECT_EQ(r.SampleCount, w.SampleCount);
        // Each tolerance is half a unit in the last digit written: four decimals for frequency and
        // delta, five for standard deviation and ROCOF, one for voltage, as in the rows parsed in
        // the next test.
        EXPECT_NEAR(r.FreqMin, w.FreqMin, 5e-5);
        EXPECT_NEAR(r.FreqMax, w.FreqMax, 5e-5);
        EXPECT_NEAR(r.FreqMean, w.FreqMean(), 5e-5);
        EXPECT_NEAR(r.FreqStdDev, w.FreqStdDev(), 5e-6);
        EXPECT_NEAR(r.VoltMin, w.VoltMin, 0.05);
        EXPECT_NEAR(r.VoltMax, w.VoltMax, 0.05);
        EXPECT_NEAR(r.VoltMean, w.VoltMean(), 0.05);
        EXPECT_NEAR(r.MaxPosROCOF, w.MaxPosROCOF, 5e-6);
        EXPECT_NEAR(r.MaxNegROCOF, w.MaxNegROCOF, 5e-6);
        EXPECT_NEAR(r.MaxPosDelta, w.MaxPosDelta, 5e-5);
        EXPECT_NEAR(r.MaxNegDelta, w.MaxNegDelta, 5e-5);
        EXPECT_EQ(r.HasVoltage(), w.VoltMax > 0);
    }

    const THistYear hist = ReadHistYear(HistFileName(may1));
    ASSERT_EQ(hist.Histograms.size(), 3u);
    EXPECT_EQ(hist.Notes.Text(), "");
    const TDayHistogram* rocof = hist.Find("2026-05-03", "ROCOF");
    ASSERT_NE(rocof, nullptr);
    EXPECT_EQ(rocof->Counts, (std::vector<int64_t>{1, 0, 0, 2}));
    EXPECT_DOUBLE_EQ(rocof->Width(), 0.25);
    EXPECT_DOUBLE_EQ(rocof->LeftEdge(0), -0.5);
    EXPECT_DOUBLE_EQ(rocof->RightEdge(3), 0.5);
    ASSERT_NE(hist.Find("2026-05-03", "Delta"), nullptr);
    EXPECT_EQ(hist.Find("2026-05-03", "Delta")->Counts, (std::vector<int64_t>{1, 0, 0}));
    // Histograms come back sorted by date, so May 1 is first although it was written after May 3.
    EXPECT_EQ(hist.Histograms.front().DateStr, "2026-05-01");
    // Only a Delta histogram was written for May 1, so Find gives nullptr for its ROCOF.
    EXPECT_EQ(hist.Find("2026-05-01", "ROCOF"), nullptr);
}

// A day written again keeps only the rows of its newest writing, in both files, and the repeat is
// reported in Notes.
TEST_F(StatsYearFilesFixture, DayProcessedAgainShowsItsNewestRows) {
    const TDateTime day = Day(2026, 4, 20), next = Day(2026, 4, 21);
    WriteStatsRow(FView, Sampled(day, 50, 230));
    WriteHistogram(FView, "2026-04-20", day, "ROCOF", {-0.5, 0.25, 0.5}, 4);
    WriteHistogram(FView, "2026-04-20", day, "Delta", {1.0, 2.0}, 2);
    WriteStatsRow(FView, Sampled(next, 50, 230));
    WriteHistogram(FView, "2026-04-21", next, "ROCOF", {1.0, 2.0}, 2);
    // The same day's ROCOF is written twice in a row here. {1.0, 3.0, 3.0} in 2 bins gives a width
    // of 1 and counts {1, 2}.
    WriteHistogram(FView, "2026-04-21", next, "ROCOF", {1.0, 3.0, 3.0}, 2); // at once again
    // The day again, with other settings: fewer bins, and no Delta value above threshold.
    WriteStatsRow(FView, Sampled(day, 49.5, 230));
    // {-0.5, 0.5, 0.5} in 2 bins gives a width of 0.5 and counts {1, 2}; the first writing of this
    // day had 4 bins.
    WriteHistogram(FView, "2026-04-20", day, "ROCOF", {-0.5, 0.5, 0.5}, 2);

    const TStatsYear year = ReadStatsYear(StatsFileName(day));
    ASSERT_EQ(year.Days.size(), 2u);
    // The result is 49.45, from the second writing with base 49.5, not 49.95 from the first
    // writing with base 50.
    EXPECT_DOUBLE_EQ(year.Days[0].FreqMin, 49.45);
    // The statistics notes list only April 20, because April 21 had a single stats row.
    EXPECT_EQ(year.Notes.RepeatedDays, std::vector<std::string>{"2026-04-20"});
    EXPECT_EQ(year.Notes.Text(),
              "1 day was processed more than once; the newest rows are shown (2026-04-20).");

    const THistYear hist = ReadHistYear(HistFileName(day));
    ASSERT_EQ(hist.Histograms.size(), 2u);
    EXPECT_EQ(hist.Find("2026-04-20", "ROCOF")->Counts, (std::vector<int64_t>{1, 2}));
    // The first writing's Delta histogram is gone, although the second writing had none. A newer
    // writing replaces every histogram of the day, not only the metrics it repeats.
    EXPECT_EQ(hist.Find("2026-04-20", "Delta"), nullptr);
    EXPECT_EQ(hist.Find("2026-04-21", "ROCOF")->Counts, (std::vector<int64_t>{1, 2}));
    // The histogram notes also list April 21, because its ROCOF was written twice.
    EXPECT_EQ(hist.Notes.RepeatedDays, (std::vector<std::string>{"2026-04-20", "2026-04-21"}));
}

TEST_F(StatsYearFilesFixture, UnreadableLinesAreSkippedAndCounted) {
    const std::string row = "2026-04-20,2,50.0000,52.0000,51.0000,1.00000,120.0,122.0,121.0,"
                            "0.00000,0.00000,0.0000,0.0000";
    // Of the four bad lines, three are counted: the one whose "51,0000" adds a field, the
    // impossible date February 30, and the last line, which is cut short. The blank line is not
    // counted.
    const TStatsYear year = ParseStatsYear(
        StatsHeader + row + "\r\n" +
            "2026-04-21,2,50.0000,52.0000,51,0000,1.00000,120.0,122.0,121.0,0.0,0.0,0.0,0.0\r\n" +
            "2026-02-30" + row.substr(10) + "\r\n" + "\r\n" + "2026-04-22,3,50.0000,52.0000,51.0",
        "26,x,stats.csv");
    ASSERT_EQ(year.Days.size(), 1u);
    EXPECT_EQ(year.Days[0].DateStr, "2026-04-20");
    EXPECT_EQ(year.Notes.SkippedLines, 3);
    EXPECT_EQ(year.Notes.Text(), "3 lines could not be read and were skipped.");

    // The skipped lines are the Freq metric, the negative count and the cut-off last line. The two
    // good ROCOF rows make a two-bin histogram with counts {1, 0}.
    const THistYear hist = ParseHistYear(HistHeader + "2026-04-20,ROCOF,-0.375000,1\r\n"
                                                      "2026-04-20,ROCOF,-0.125000,0\r\n"
                                                      "2026-04-20,Freq,0.1,3\r\n"
                                                      "2026-04-20,ROCOF,0.125000,-4\r\n"
                                                      "2026-04-20,ROCOF,0.3",
                                         "26,x,hist.csv");
    ASSERT_EQ(hist.Histograms.size(), 1u);
    EXPECT_EQ(hist.Histograms[0].Counts, (std::vector<int64_t>{1, 0}));
    EXPECT_EQ(hist.Notes.SkippedLines, 3);
}

// Each text that is not a statistics file raises EFileError. The message starts with the given
// path, says what was found, and quotes the expected header.
TEST_F(StatsYearFilesFixture, ForeignFileIsRefusedWithItsName) {
    const struct {
        std::string Text;
        std::string Says;
    } cases[] = {
        {"", "the file is empty"},
        {"Time,Freq,Volt\r\n2026-04-20 10:00:00,50.0,230\r\n",
         "its first line is \"Time,Freq,Volt\""},
        {HistHeader + "2026-04-20,ROCOF,-0.375000,1\r\n", "its first line is \"Date,Metric,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            ParseStatsYear(c.Text, "/data/26,x,stats.csv");
            FAIL() << "accepted";
        } catch (const EFileError& e) {
            const std::string what = e.what();
            // rfind with position 0 only matches at the start, so this is a starts-with check.
            EXPECT_EQ(what.rfind("/data/26,x,stats.csv is not a statistics file written by "
                                 "ondrix-stats: ",
                                 0),
                      0u)
                << what;
            EXPECT_NE(what.find(c.Says), std::string::npos) << what;
            EXPECT_NE(what.find(StatsFileHeader), std::string::npos) << what;
        }
    }
    // A statistics header alone is not accepted as a histogram file. A file that does not exist
    // throws too, and does not give an empty year.
    EXPECT_THROW(ParseHistYear(StatsHeader, "h.csv"), EFileError);
    EXPECT_THROW(ReadStatsYear(StatsDir() + "missing.csv"), EFileError);
}
