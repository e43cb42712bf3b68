// A day read on several threads gives the bytes of a day read on one, and of the way
// days were read line by line before the files were read side by side.
#include "DataLine.h"
#include "DayProcessor.h"
#include "DayStats.h"
#include "GeneratedDay.h"
#include "Histogram.h"
#include "HistogramSettings.h"
#include "HourlyFileText.h"
#include "StatsFile.h"
#include "StatsFixture.h"
#include "TextFile.h"

#include <cmath>
#include <filesystem>
#include <sys/stat.h>

namespace {

// What a day's processing leaves behind.
struct TDayOutput {
    std::vector<std::string> Messages;
    std::string Stats;
    std::string Hist;
};

class DayProcessorJobsTest : public StatsFixture {
protected:
    void SetUp() override {
        StatsFixture::SetUp();
        TGeneratedDayShape shape;
        shape.ReadingsPerSecond = 2;
        shape.MissingHours = {3, 11, 17};
        shape.TearEvery = 1009;
        shape.BrokenEvery = 4001;
        WriteGeneratedDay(shape, [&](int hour) { return HourlyFileName(FDay, hour); });
        // Hours that take the other ways: bytes that are not UTF-8, no valid sample, a
        // file that cannot be read, and a FIFO in an hour's place.
        // Hour 5's stray bytes come after more samples than are handed on at once, so
        // those already taken must be taken back when the file is read anew.
        std::string hour5;
        for (int i = 0; i < 3000; ++i)
            hour5 += "05:00:00.000,60.01" + std::to_string(i % 10) + ",120.5,0.00" +
                     std::to_string(i % 7) + ",-0.012" + std::to_string(i % 3) + "\r\n";
        WriteHour(FDay, 5,
                  hour5 + "05:00:00.000,60.012,120.5,0.002,0.0120\r\n05:00:00.500,\xE9t\xE9\r\n"
                          "05:00:01.000,59.988,119.5,-0.024,-0.0480\r\n");
        WriteHour(FDay, 9, "");
        std::filesystem::create_directory(HourlyFileName(FDay, 11) + ".d");
        ::mkfifo(HourlyFileName(FDay, 17).c_str(), 0600);
        WriteHour(FDay, 20, "");
        std::filesystem::resize_file(HourlyFileName(FDay, 20), MaxHourlyFileBytes + 1); // sparse
    }

    TDayOutput Process(unsigned jobs, const std::string& name) {
        const std::string statsDir = FTemp.Dir() + name + "/";
        WriteSettings("[Histogram]\r\nROCOF Threshold=0.01\r\nDelta Threshold=0.004\r\n", statsDir);
        TRecordingView view;
        TDayProcessor processor(view);
        processor.SetJobs(jobs);
        EXPECT_TRUE(processor.ProcessDay(FDay));
        return {view.Messages, ReadWholeFile(StatsFileName(FDay)),
                ReadWholeFile(HistFileName(FDay))};
    }

    // The files as reading every hour's text line by line, in the hours' order, and
    // adding sample after sample writes them.
    TDayOutput LineByLine() {
        WriteSettings("[Histogram]\r\nROCOF Threshold=0.01\r\nDelta Threshold=0.004\r\n",
                      FTemp.Dir() + "lines/");
        const THistogramSettings settings = ReadHistogramSettings();
        TDayStats stats = NewDayStats(FDay);
        std::vector<double> rocof, delta;
        for (int hour = 0; hour < 24; ++hour) {
            std::string text;
            try {
                ReadHourlyText(HourlyFileName(FDay, hour), text);
            } catch (const EFileError&) {
                continue;
            }
            DropMarkOfFirstLine(text);
            TDataSample s;
            ForEachLine(text, [&](std::string_view line) {
                if (!ParseDataLine(line, s))
                    return;
                stats.AddSample(s.Freq, s.Volt, s.Delta, s.Rocof);
                if (std::fabs(s.Rocof) >= settings.RocofThreshold)
                    rocof.push_back(s.Rocof);
                if (std::fabs(s.Delta) >= settings.DeltaThreshold)
                    delta.push_back(s.Delta);
            });
        }
        stats.Valid = true;
        TRecordingView view;
        WriteStatsRow(view, stats);
        WriteHistogram(view, stats.DateStr, FDay, "ROCOF", rocof, settings.Bins);
        WriteHistogram(view, stats.DateStr, FDay, "Delta", delta, settings.Bins);
        return {{}, ReadWholeFile(StatsFileName(FDay)), ReadWholeFile(HistFileName(FDay))};
    }

    const TDateTime FDay = Day(2026, 4, 20);
};

TEST_F(DayProcessorJobsTest, AnyNumberOfThreadsWritesTheSameBytes) {
    const TDayOutput one = Process(1, "one");
    ASSERT_GT(one.Hist.size(), 1000u); // both histograms have values
    EXPECT_NE(one.Hist.find(",ROCOF,"), std::string::npos);
    EXPECT_NE(one.Hist.find(",Delta,"), std::string::npos);
    for (unsigned jobs : {2u, 3u, 24u, 40u}) {
        const TDayOutput many = Process(jobs, "jobs" + std::to_string(jobs));
        EXPECT_EQ(many.Stats, one.Stats) << jobs << " jobs";
        EXPECT_EQ(many.Hist, one.Hist) << jobs << " jobs";
        // The messages name the output folder; all else must match line for line.
        ASSERT_EQ(many.Messages.size(), one.Messages.size()) << jobs << " jobs";
        for (size_t i = 0; i < one.Messages.size(); ++i) {
            std::string expected = one.Messages[i];
            const size_t at = expected.find(FTemp.Dir() + "one/");
            if (at != std::string::npos)
                expected.replace(at, FTemp.Dir().size() + 4,
                                 FTemp.Dir() + "jobs" + std::to_string(jobs) + "/");
            EXPECT_EQ(many.Messages[i], expected) << jobs << " jobs, message " << i;
        }
    }
}

TEST_F(DayProcessorJobsTest, WritesWhatReadingLineByLineWrote) {
    const TDayOutput lines = LineByLine();
    // One thread takes the samples straight into the day, more keep each hour apart.
    for (unsigned jobs : {1u, 2u}) {
        const TDayOutput processed = Process(jobs, "jobs" + std::to_string(jobs));
        EXPECT_EQ(processed.Stats, lines.Stats) << jobs << " jobs";
        EXPECT_EQ(processed.Hist, lines.Hist) << jobs << " jobs";
    }
}

TEST_F(DayProcessorJobsTest, ReportsEveryHourInItsOrder) {
    const TDayOutput two = Process(2, "two");
    std::vector<std::string> hours;
    for (const std::string& m : two.Messages)
        if (m.rfind("Reading: ", 0) == 0 || m.rfind("Skipped ", 0) == 0 ||
            m.rfind("[Error] ", 0) == 0 || m.rfind("No valid samples in ", 0) == 0)
            hours.push_back(m.substr(0, m.find(',')));
    std::vector<std::string> expected;
    for (int hour = 0; hour < 24; ++hour) {
        const std::string name =
            "260420," + std::string(hour < 10 ? "0" : "") + std::to_string(hour) + "00";
        if (hour == 3 || hour == 11)
            continue;
        if (hour == 17) {
            expected.push_back("Skipped " + name.substr(0, 6));
            continue;
        }
        expected.push_back("Reading: " + name.substr(0, 6));
        if (hour == 9)
            expected.push_back("No valid samples in " + name.substr(0, 6));
        if (hour == 20)
            expected.push_back("[Error] Reading " + name.substr(0, 6));
    }
    EXPECT_EQ(hours, expected);
}

} // namespace
