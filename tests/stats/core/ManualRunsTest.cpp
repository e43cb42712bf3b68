/*
 * Runs ProcessRange over several days with a test control that records each day as it starts and
 * can ask for a stop, then checks the range result, the view's report and the stats and histogram
 * files. A stop takes effect between days, so only whole days are written. The settings passed in
 * at the start hold for the whole range, while a later single-day run reads the settings file
 * again.
 */
#include "ManualRuns.h"
#include "DayProcessor.h"
#include "RangeControl.h"
#include "StatsFixture.h"
#include "StatsRunSettings.h"
#include "TextFile.h"
#include <functional>

namespace {

// Stops once the given number of days has started, and lets a test act before each day.
class TTestControl : public TRangeControl {
public:
    // k is the day's position in the range counted from 1, and count is the range's length;
    // BeforeDay lets a test change files before that day is processed.
    void DayStarting(int k, int count, TDateTime day) override {
        Started.push_back({k, count, day});
        if (BeforeDay)
            BeforeDay(k);
    }
    // Wants a stop once StopAfter days have started; the default of -1 never stops. The check
    // comes before the next day starts, so with 3 the third day runs to its end and the fourth
    // never starts, and with 0 no day starts.
    bool StopWanted() override {
        return StopAfter >= 0 && static_cast<int>(Started.size()) >= StopAfter;
    }

    struct TDay {
        int K, Count;
        TDateTime Day;
    };
    std::vector<TDay> Started;
    int StopAfter = -1;
    std::function<void(int k)> BeforeDay;
};

class ManualRunsFixture : public StatsFixture {
protected:
    // Hour 10 with lines readings; every value above the default thresholds.
    void WriteDay(TDateTime day, int lines = 1) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "10:00:00.000,50,120,0.02,0.003\r\n";
        WriteHour(day, 10, text);
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        // Splits the text at each CRLF; text after the last CRLF is not returned, and the
        // expectation flags it.
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "the file ends in a cut line";
        return lines;
    }

    // Built from the fixture's view; one processor serves every call in a test.
    TDayProcessor FProcessor{FView};
};

} // namespace

TEST_F(ManualRunsFixture, StopAfterTheThirdDayLeavesThreeWholeDays) {
    const TDateTime first = Day(2026, 4, 1);
    for (int d = 0; d < 30; ++d)
        WriteDay(first + d, 50);
    TTestControl control;
    control.StopAfter = 3;
    const TRangeResult r =
        ProcessRange(FProcessor, FView, first, first + 29, ReadStatsRunSettings(), &control);

    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(r.Processed, 3);
    EXPECT_EQ(r.DaysDone, 3);
    EXPECT_EQ(r.LastDay, Day(2026, 4, 3));
    ASSERT_EQ(control.Started.size(), 3u);
    EXPECT_EQ(control.Started[2].K, 3);
    EXPECT_EQ(control.Started[2].Count, 30);
    EXPECT_EQ(control.Started[2].Day, Day(2026, 4, 3));

    const std::vector<std::string> rows = Lines(StatsFile(first));
    // The days share one stats file, so it holds one header and three day rows.
    ASSERT_EQ(rows.size(), 4u); // the header and three days
    EXPECT_EQ(rows[3].rfind("2026-04-03,50,", 0), 0u) << rows[3];
    // Both histograms of each of the three days, bins whole.
    EXPECT_EQ(Lines(HistFile(first)).size(), 1u + 3 * 2 * 20);
    EXPECT_TRUE(FView.Has("Range stopped after 2026-04-03, day 3 of 30: 3 processed, 0 failed."));
    EXPECT_FALSE(FView.HasPrefix("Range complete"));
    // The run ends with the separator line even when it was stopped.
    EXPECT_EQ(FView.Messages.back(), RunSeparatorLine);
}

TEST_F(ManualRunsFixture, StopBeforeTheFirstDayProcessesNothing) {
    WriteDay(Day(2026, 4, 1));
    TTestControl control;
    control.StopAfter = 0;
    const TRangeResult r = ProcessRange(FProcessor, FView, Day(2026, 4, 1), Day(2026, 4, 2),
                                        ReadStatsRunSettings(), &control);
    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(r.DaysDone, 0);
    EXPECT_TRUE(FView.Has("Range stopped before its first day: nothing processed."));
    // Stopping before the first day leaves no stats file behind.
    EXPECT_FALSE(std::filesystem::exists(StatsFileName(Day(2026, 4, 1))));
}

TEST_F(ManualRunsFixture, SettingsChangedDuringARangeReachOnlyTheNextRun) {
    const TDateTime first = Day(2026, 4, 1);
    for (int d = 0; d < 3; ++d)
        WriteDay(first + d);
    const std::string otherData = FTemp.Dir() + "other-data/";
    const std::string otherStats = FTemp.Dir() + "other-stats/";
    std::filesystem::create_directories(otherData);
    // The settings are read before the range starts and passed in, so the rewrite before day 2 is
    // not read until the next run.
    const TStatsRunSettings atStart = ReadStatsRunSettings();
    TTestControl control;
    // The settings dialog confirms other folders, suffix and bins as the second day starts.
    control.BeforeDay = [&](int k) {
        if (k == 2)
            WriteWholeFile(FTemp.File("ondrix-stats.ini"),
                           "[Files]\r\ncsv directory=" + otherData +
                               "\r\nlog filename suffix=0,Elsewhere,X,Y\r\n[Stats]\r\n"
                               "stats directory=" +
                               otherStats + "\r\n[Histogram]\r\nBins=5\r\n");
    };
    const TRangeResult r = ProcessRange(FProcessor, FView, first, first + 2, atStart, &control);

    EXPECT_EQ(r.Processed, 3);
    EXPECT_EQ(r.Failed, 0);
    // The new stats folder is never created, and the stats file under the starting settings holds
    // the header and all three days.
    EXPECT_FALSE(std::filesystem::exists(otherStats));
    EXPECT_EQ(Lines(ReadWholeFile(atStart.StatsDir + StatsBaseName(atStart, first))).size(), 4u);
    // Twenty bins a histogram throughout, as when the range started.
    EXPECT_EQ(Lines(ReadWholeFile(atStart.StatsDir + HistBaseName(atStart, first))).size(),
              1u + 3 * 2 * 20);

    // The next run uses what was confirmed: the other folder, which holds no hourly file.
    FView.Messages.clear();
    // ProcessOneDay reads the rewritten settings, so it looks in the empty other-data folder and
    // finds no hourly file.
    EXPECT_FALSE(ProcessOneDay(FProcessor, FView, first));
    EXPECT_TRUE(FView.Has("No hourly log files found for 2026-04-01"));
}
