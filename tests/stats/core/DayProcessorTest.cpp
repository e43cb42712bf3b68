/*
 * Drives the day processor over hourly files that the fixture writes into a temporary directory,
 * and checks three outputs together: the messages and statuses a recording view collects, the row
 * added to the stats file and the histogram rows. Each test writes its hour files first, calls
 * Process, then reads the view and the output files; hours are read in hour order, not in the
 * order they were written. The cases cover missing, empty, unreadable, oversized, special and
 * badly encoded files, threshold and bin settings read again at each call, output failures, and a
 * nested call made from inside the view.
 */
#include "DayProcessor.h"
#include "Histogram.h"
#include "HourlyFileText.h"
#include "StatsFile.h"
#include "StatsFixture.h"
#include "TextFile.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

class DayProcessorFixture : public StatsFixture {
protected:
    // A new processor is built on each call, so only the files on disk carry over from one call to
    // the next; in these tests the result is false when no hourly file or no valid sample was
    // found.
    bool Process(TDateTime day) { return TDayProcessor(FView).ProcessDay(day); }

    const TDateTime FDay = Day(2026, 4, 20);
};

// Counts the occurrences of part in text, searching again one character after each match so that
// overlapping matches also count; the tests use it to count histogram rows by their metric column.
size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(DayProcessorFixture, DayWithoutFilesWritesNothing) {
    // With no hour file at all, processing stops before any output is made, so the output
    // directory is never created.
    EXPECT_FALSE(Process(FDay));
    EXPECT_EQ(FView.Messages, std::vector<std::string>{"No hourly log files found for 2026-04-20"});
    EXPECT_FALSE(std::filesystem::exists(FTemp.Dir() + "out"));
}

TEST_F(DayProcessorFixture, FilesWithoutValidSamplesWriteNothing) {
    // Hour 3 holds a cut-off time, a line with too few fields and a line with only three fields,
    // and hour 4 is empty: both files are still read and named in a message, yet neither yields a
    // sample.
    WriteHour(FDay, 3, "00:00:00.00\r\nshort\r\n00:00:00.000,50.012,120.5\r\n");
    WriteHour(FDay, 4, "");
    EXPECT_FALSE(Process(FDay));
    EXPECT_EQ(FView.Messages.back(), "No valid samples found for 2026-04-20");
    EXPECT_TRUE(FView.Has("Reading: 260420,0300,0,Vavuvava,Ondrix #3,ACME.csv"));
    EXPECT_TRUE(FView.Has("Reading: 260420,0400,0,Vavuvava,Ondrix #3,ACME.csv"));
    EXPECT_FALSE(std::filesystem::exists(FTemp.Dir() + "out"));
}

TEST_F(DayProcessorFixture, ReportsTheDayAndWritesItsFiles) {
    // Hour 7 gives two samples and one line without numbers; hour 0, written second, gives one
    // sample without a voltage field, yet it is read first.
    WriteHour(FDay, 7,
              "\xEF\xBB\xBF"
              "07:00:00.000,50.000,120.0,0.020,0.0010\r\n"
              "07:00:00.167,52.000,0.000,-0.015,-0.0030\r\n"
              "07:00:00.333,garbage line\r\n");
    WriteHour(FDay, 0, "00:00:00.000,51.000,0.004,0.0040\n"); // no voltage: delta, ROCOF
    EXPECT_TRUE(Process(FDay));
    // Frequencies 51, 50 and 52 give mean 51 and stddev sqrt(2/3) = 0.81650. The voltage min and
    // max skip the zero voltage, but the mean divides 120 by all 3 samples, giving 40.0. The ROCOF
    // values 0.004, 0.001 and -0.003 all reach their threshold. Of the deltas, 0.004 stays below
    // its threshold, so only 0.020 and -0.015 count.
    EXPECT_EQ(FView.Messages,
              (std::vector<std::string>{
                  "Reading: 260420,0000,0,Vavuvava,Ondrix #3,ACME.csv",
                  "Reading: 260420,0700,0,Vavuvava,Ondrix #3,ACME.csv",
                  "Processed 2026-04-20: 3 samples from 2 files.",
                  "  Freq: min=50.0000  max=52.0000  mean=51.0000  stddev=0.81650 Hz",
                  "  Volt: min=120.0  max=120.0  mean=40.0 V",
                  "  ROCOF: max+=0.00400  max-=-0.00300 Hz/s  (3 above threshold)",
                  "  Delta: max+=0.0200  max-=-0.0150 Hz  (2 above threshold)",
                  "Stats written to: 26,0,Vavuvava,Ondrix #3,ACME,stats.csv",
                  "  Histogram written: ROCOF 2026-04-20 (20 bins, 3 samples)",
                  "  Histogram written: Delta 2026-04-20 (20 bins, 2 samples)",
              }));
    EXPECT_EQ(FView.Statuses, (std::vector<std::string>{"Reading hour 0...", "Reading hour 7..."}));
    // One row for the day after the header of a new file, with the same values as the report in
    // the same fixed decimals.
    EXPECT_EQ(StatsFile(FDay), std::string(StatsFileHeader) +
                                   "\r\n2026-04-20,3,50.0000,52.0000,51.0000,0.81650,120.0,120.0,"
                                   "40.0,0.00400,-0.00300,0.0200,-0.0150\r\n");
    // ROCOF rows first, in file order of the values: 0.004 (hour 0), 0.001, -0.003.
    const std::string hist = HistFile(FDay);
    // ROCOF spans -0.003 to 0.004, so each of the 20 bins is 0.00035 wide and the first centre is
    // -0.003 + 0.000175 = -0.002825, holding -0.003 alone; rfind at 0 checks that the file starts
    // with the header and this row.
    EXPECT_EQ(hist.rfind(std::string(HistFileHeader) + "\r\n2026-04-20,ROCOF,-0.002825,1\r\n", 0),
              0u)
        << hist;
    EXPECT_EQ(CountOf(hist, ",ROCOF,"), 20u);
    EXPECT_EQ(CountOf(hist, ",Delta,"), 20u);
    EXPECT_LT(hist.find(",ROCOF,"), hist.find(",Delta,"));
    // Delta spans -0.015 to 0.020, so the bins are 0.00175 wide and the last centre is 0.020 -
    // 0.000875 = 0.019125, where the maximum 0.020 lands.
    EXPECT_NE(hist.find("2026-04-20,Delta,0.019125,1\r\n"), std::string::npos) << hist;
}

namespace {

// A file that opens but cannot be read, whoever runs the test: reading the process's own
// memory from address 0 fails.
void MakeUnreadable(const std::string& path) {
    std::filesystem::create_symlink("/proc/self/mem", path);
}

} // namespace

TEST_F(DayProcessorFixture, UnreadableHourIsReportedAndTheOthersCount) {
    WriteHour(FDay, 1, "01:00:00.000,50.000,120.0,0.000,0.0000\r\n");
    MakeUnreadable(HourlyFileName(FDay, 2));
    WriteHour(FDay, 3, "03:00:00.000,52.000,122.0,0.000,0.0000\r\n");
    // The unreadable hour is reported and still counts as a file, so the day shows 2 samples from
    // 3 files; frequencies 50 and 52 give mean 51 and stddev 1.
    EXPECT_TRUE(Process(FDay));
    EXPECT_TRUE(FView.HasPrefix("[Error] Reading 260420,0200,0,Vavuvava,Ondrix #3,ACME.csv: "));
    EXPECT_TRUE(FView.Has("Processed 2026-04-20: 2 samples from 3 files."));
    EXPECT_TRUE(FView.Has("  Freq: min=50.0000  max=52.0000  mean=51.0000  stddev=1.00000 Hz"));
}

TEST_F(DayProcessorFixture, EachFileWithoutASampleIsNamedOnceWithItsReason) {
    using namespace std::string_literals;
    const std::string good = "01:00:00.000,50.000,120.0,0.000,0.0000\r\n";
    // The good line with a zero byte after each character, behind two leading bytes, so the same
    // reading can no longer be taken as UTF-8.
    std::string utf16 = "\xFF\xFE"s;
    for (char c : good) // the good line, saved as UTF-16 (little-endian)
        utf16 += std::string{c, '\0'};
    std::string endless;
    // Over 4000 bytes with semicolons between fields and spaces between readings, so the file has
    // neither a line end nor a comma-separated reading.
    while (endless.size() < 4000) // readings joined without line ends
        endless += "02:00:00.000;50.000;120.0;0.000;0.0000 ";
    const struct {
        int Hour;
        std::string Content, Reason;
    } cases[] = {
        {2, utf16, "it looks like UTF-16 text; data lines are read as UTF-8."},
        {3,
         "\x7F"
         "ELF\x02\x01\x01\0\0\0\x03\0>\0"s +
             std::string(200, '\x90'),
         "it holds binary data (NUL bytes), not lines of text."},
        {4, endless, "it has no line end, so the whole file is one line."},
        {5, "", "the file is empty."},
        {6, "time,frequency\r\n2026-04-20 06:00,50.0\r\n",
         "no line has the form hh:nn:ss.zzz,frequency,voltage,delta,rate of change."},
    };
    WriteHour(FDay, 1, good);
    for (const auto& c : cases)
        WriteHour(FDay, c.Hour, c.Content);
    EXPECT_TRUE(Process(FDay));
    int named = 0;
    for (const std::string& m : FView.Messages)
        named += m.rfind("No valid samples in ", 0) == 0;
    EXPECT_EQ(named, 5) << "one message per file without a sample, none for the good one";
    for (const auto& c : cases) {
        const std::string name = HourlyBaseName(FDay, c.Hour);
        EXPECT_TRUE(FView.Has("No valid samples in " + name + ": " + c.Reason)) << name;
    }
    // Files that yield nothing still count, so the day shows 1 sample from 6 files.
    EXPECT_TRUE(FView.Has("Processed 2026-04-20: 1 samples from 6 files."));
}

TEST_F(DayProcessorFixture, OnlyUnreadableFilesHaveNoValidSamples) {
    // The unreadable file yields no sample, so the day ends false with the same final message as
    // files without valid samples.
    MakeUnreadable(HourlyFileName(FDay, 5));
    EXPECT_FALSE(Process(FDay));
    EXPECT_EQ(FView.Messages.back(), "No valid samples found for 2026-04-20");
}

TEST_F(DayProcessorFixture, DirectoryWithAnHoursNameIsNoFile) {
    WriteHour(FDay, 1, "01:00:00.000,50.000,120.0,0.000,0.0000\r\n");
    // A directory with an hour's file name is not read, not counted and not reported as an error;
    // once the only real file is removed, the day has no hourly file at all.
    std::filesystem::create_directory(HourlyFileName(FDay, 2));
    EXPECT_TRUE(Process(FDay));
    EXPECT_FALSE(FView.HasPrefix("Reading: 260420,0200,"));
    EXPECT_FALSE(FView.HasPrefix("[Error]"));
    EXPECT_TRUE(FView.Has("Processed 2026-04-20: 1 samples from 1 files."));

    std::filesystem::remove(HourlyFileName(FDay, 1));
    FView.Messages.clear();
    EXPECT_FALSE(Process(FDay));
    EXPECT_EQ(FView.Messages, std::vector<std::string>{"No hourly log files found for 2026-04-20"});
}

TEST_F(DayProcessorFixture, FifosAndDevicesAreSkippedWithAMessageAndNeverOpened) {
    WriteHour(FDay, 1, "01:00:00.000,50.000,120.0,0.000,0.0000\r\n");
    // Opening the FIFO would wait for a writer for ever; /dev/zero would never end.
    ASSERT_EQ(::mkfifo(HourlyFileName(FDay, 2).c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", HourlyFileName(FDay, 3));
    // Creating a device node usually needs privileges, so hour 4 is checked only when mknod
    // succeeded. The symlink to /dev/zero is reported as a character device either way, so the
    // file type is taken after following the link.
    const bool mknodAllowed =
        ::mknod(HourlyFileName(FDay, 4).c_str(), S_IFCHR | 0644, ::makedev(1, 5)) == 0;
    EXPECT_TRUE(Process(FDay));
    EXPECT_TRUE(FView.Has("Skipped 260420,0200,0,Vavuvava,Ondrix #3,ACME.csv: it is a FIFO, not a "
                          "regular file."));
    EXPECT_TRUE(FView.Has("Skipped 260420,0300,0,Vavuvava,Ondrix #3,ACME.csv: it is a character "
                          "device, not a regular file."));
    if (mknodAllowed) {
        EXPECT_TRUE(FView.Has("Skipped 260420,0400,0,Vavuvava,Ondrix #3,ACME.csv: it is a "
                              "character device, not a regular file."));
    }
    EXPECT_FALSE(FView.HasPrefix("Reading: 260420,0200,"));
    // Skipped files are left out of the file count, unlike unreadable ones, so the day shows 1
    // sample from 1 file.
    EXPECT_TRUE(FView.Has("Processed 2026-04-20: 1 samples from 1 files."));
}

TEST_F(DayProcessorFixture, AFileBeyondTheBoundIsThatHoursReadError) {
    WriteHour(FDay, 1, "01:00:00.000,50.000,120.0,0.000,0.0000\r\n");
    WriteHour(FDay, 2, "02:00:00.000,52.000,120.0,0.000,0.0000\r\n");
    // Sparse: the size is there without the bytes.
    std::filesystem::resize_file(HourlyFileName(FDay, 2), MaxHourlyFileBytes + 1);
    EXPECT_TRUE(Process(FDay));
    EXPECT_TRUE(FView.HasPrefix("[Error] Reading 260420,0200,0,Vavuvava,Ondrix #3,ACME.csv: "));
    EXPECT_TRUE(FView.Has("Processed 2026-04-20: 1 samples from 2 files."));
}

TEST_F(DayProcessorFixture, InvalidUtf8IsReadByteByByte) {
    // A stray byte makes the file invalid UTF-8: its mark is then three characters that the
    // first-line rule removes, and every line still counts.
    WriteHour(FDay, 9,
              "\xEF\xBB\xBF"
              "09:00:00.000,50.000,120.0,0.000,0.0000\r\n"
              "09:00:00.167,51.000,121.0,0.000,0.0000 \xB0\r\n"
              "09:00:00.333,52.000,122.0,0.000,0.0000\r\n");
    EXPECT_TRUE(Process(FDay));
    EXPECT_TRUE(FView.Has("Processed 2026-04-20: 3 samples from 1 files."));
}

TEST_F(DayProcessorFixture, ThresholdsCollectByMagnitude) {
    WriteSettings("[Histogram]\r\nROCOF Threshold=0.001\r\nDelta Threshold=0.01\r\n");
    WriteHour(FDay, 0,
              "00:00:00.000,50,120,0.01,0.001\r\n"    // both exactly at their threshold
              "00:00:01.000,50,120,-0.01,-0.001\r\n"  // magnitude counts
              "00:00:02.000,50,120,0.0099,0.0009\r\n" // below
              "00:00:03.000,50,120,-0.0099,-0.0009\r\n");
    EXPECT_TRUE(Process(FDay));
    // A value counts when its magnitude is at least the threshold, so 0.001 and -0.001 count and
    // 0.0009 does not; the maxima are the values that sit exactly at the threshold.
    EXPECT_TRUE(FView.Has("  ROCOF: max+=0.00100  max-=-0.00100 Hz/s  (2 above threshold)"));
    EXPECT_TRUE(FView.Has("  Delta: max+=0.0100  max-=-0.0100 Hz  (2 above threshold)"));
}

TEST_F(DayProcessorFixture, MetricWithoutValuesLeavesNoRows) {
    WriteHour(FDay, 0, "00:00:00.000,50,120,0.5,0.0000\r\n");
    EXPECT_TRUE(Process(FDay));
    // A ROCOF of 0 stays under its threshold, so ROCOF gets no rows at all, while the single delta
    // of 0.5 still fills all 20 delta bins.
    EXPECT_EQ(CountOf(HistFile(FDay), ",ROCOF,"), 0u);
    EXPECT_EQ(CountOf(HistFile(FDay), ",Delta,"), 20u);
}

TEST_F(DayProcessorFixture, HistogramSettingsFallBackAndStayInRange) {
    // A bin count below 2 is raised to 2, one above 200 is lowered to 200, and unreadable text
    // falls back to 20. An unreadable threshold falls back to its default, which keeps 0.0005 out,
    // while 0.0004 lets it in.
    const struct {
        const char* Settings;
        size_t Rows;
        size_t RocofValues;
    } cases[] = {
        {"Bins=1", 2, 1},
        {"Bins=500", 200, 1},
        {"Bins=abc", 20, 1},
        {"Bins=7\r\nROCOF Threshold=abc", 7, 1},    // 0.001: 0.0005 stays out
        {"Bins=7\r\nROCOF Threshold=0.0004", 7, 2}, // 0.0005 comes in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Settings);
        TTempDir other;
        // Each case writes its settings with a fresh temporary directory, so the histogram file
        // that is counted holds that case's rows only.
        WriteSettings(std::string("[Histogram]\r\n") + c.Settings + "\r\n", other.Dir());
        WriteHour(FDay, 0, "00:00:00.000,50,120,0,0.002\r\n00:00:01.000,50,120,0,0.0005\r\n");
        FView.Messages.clear();
        ASSERT_TRUE(Process(FDay));
        EXPECT_EQ(CountOf(HistFile(FDay), ",ROCOF,"), c.Rows);
        // Both ROCOF values are positive, so max- stays at 0.00000.
        EXPECT_TRUE(FView.Has("  ROCOF: max+=0.00200  max-=0.00000 Hz/s  (" +
                              std::to_string(c.RocofValues) + " above threshold)"));
    }
}

TEST_F(DayProcessorFixture, SettingsAreReadAtEveryCall) {
    WriteHour(FDay, 0, "00:00:00.000,50,120,0,0\r\n");
    EXPECT_TRUE(Process(FDay));
    WriteWholeFile(FTemp.File("ondrix-stats.ini"),
                   "[Files]\r\ncsv directory=" + DataDir() +
                       "\r\nlog filename suffix=0,Other,Box,Co\r\n[Stats]\r\nstats directory=" +
                       StatsDir() + "\r\n");
    // The rewritten settings name another suffix, so the hour file written under the old one is
    // not found and the call returns false.
    EXPECT_FALSE(Process(FDay));
    // Written after the rewrite, the hour file takes the new suffix, and so does the stats file
    // name checked below.
    WriteHour(FDay, 0, "00:00:00.000,50,120,0,0\r\n");
    EXPECT_TRUE(Process(FDay));
    EXPECT_TRUE(FView.Has("Stats written to: 26,0,Other,Box,Co,stats.csv"));
}

TEST_F(DayProcessorFixture, MoreValuesThanTheOldFixedStoreHeld) {
    // 600 000 readings above both thresholds: more than a store of 528 000 could take.
    std::string text;
    text.reserve(600000 * 40);
    for (int i = 0; i < 600000; ++i)
        text += (i % 2) ? "12:00:00.000,50.1,120,0.02,0.003\r\n"
                        : "12:00:00.000,49.9,120,-0.02,-0.003\r\n";
    WriteHour(FDay, 12, text);
    EXPECT_TRUE(Process(FDay));
    EXPECT_TRUE(FView.Has("  ROCOF: max+=0.00300  max-=-0.00300 Hz/s  (600000 above threshold)"));
    // The deltas alternate between -0.02 and 0.02, so the 20 bins are 0.002 wide and the last
    // centre, 0.019, holds the 300000 positive ones.
    EXPECT_NE(HistFile(FDay).find("2026-04-20,Delta,0.019000,300000\r\n"), std::string::npos);
}

TEST_F(DayProcessorFixture, HistogramFailureKeepsTheStatsRowAndEndsTheDay) {
    WriteHour(FDay, 0, "00:00:00.000,50,120,0.02,0.003\r\n");
    // The histogram file's name taken by a directory: the row goes in, the histogram fails.
    std::filesystem::create_directories(HistFileName(FDay));
    // The stats row is written before the histograms, so it survives the throw, and no histogram
    // is reported as written.
    EXPECT_THROW(Process(FDay), EFileError);
    EXPECT_NE(StatsFile(FDay).find("2026-04-20,1,"), std::string::npos);
    EXPECT_FALSE(FView.HasPrefix("  Histogram written:"));
}

namespace {

// A view that, like a window handling its events while a day is read, starts another day.
class TReenteringView : public TRecordingView {
public:
    TDayProcessor* Processor = nullptr;
    std::vector<bool> NestedResults;
    // Each status shown during reading starts a nested call for 2026-04-21 on the same processor,
    // and that call must be refused while the outer one runs.
    void ShowStatus(const std::string& text) override {
        TRecordingView::ShowStatus(text);
        if (!Processor)
            return;
        EXPECT_TRUE(Processor->IsBusy());
        NestedResults.push_back(Processor->ProcessDay(EncodeDate(2026, 4, 21)));
    }
};

} // namespace

TEST_F(DayProcessorFixture, NoDayStartsWhileAnotherIsProcessed) {
    WriteHour(FDay, 0, "00:00:00.000,50,120,0,0\r\n");
    WriteHour(Day(2026, 4, 21), 0, "00:00:00.000,50,120,0,0\r\n");
    TReenteringView view;
    TDayProcessor processor(view);
    view.Processor = &processor;
    EXPECT_TRUE(processor.ProcessDay(FDay));
    // One hour file gives one status and so exactly one nested call; it returns false, and the
    // 21st gets no stats row.
    EXPECT_EQ(view.NestedResults, std::vector<bool>{false});
    EXPECT_TRUE(view.Has("Processing of 2026-04-21 not started: another day is being processed."));
    EXPECT_FALSE(processor.IsBusy());
    EXPECT_EQ(StatsFile(FDay).find("2026-04-21"), std::string::npos);

    // An output error leaves the processor free for the next day.
    std::filesystem::remove(StatsFileName(FDay));
    std::filesystem::create_directories(StatsFileName(FDay));
    view.Processor = nullptr;
    // After the throw the busy flag must be clear; otherwise the call that follows would be
    // refused as a nested one.
    EXPECT_THROW(processor.ProcessDay(FDay), EFileError);
    EXPECT_FALSE(processor.IsBusy());
    std::filesystem::remove(StatsFileName(FDay));
    EXPECT_TRUE(processor.ProcessDay(FDay));
}
