/*
 * Runs the ondrix-stats executable as a separate process against a temporary data folder and
 * settings file, then checks its exit status, its time-stamped stdout messages, its stderr and the
 * yearly statistics CSV it writes. SetUp creates the data folder under a fresh temporary directory
 * and writes stats.ini pointing at it and at an output folder the program must create itself. Run
 * puts "--ini" before the given arguments unless told not to, and WriteDay lays down one hourly
 * file with two readings. Messages strips the time stamps so tests compare message text, and Has
 * searches the result. The exit statuses checked are 0 for success, 1 when a day fails, 2 for
 * usage and fatal errors, and 130 after SIGINT.
 */
#include "ChildProcess.h"
#include "Clock.h"
#include "DateTime.h"
#include "RunProgram.h"
#include "TempDir.h"
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The tail of every hourly file name after the date and hour, and of the stats file name after the
// two-digit year: 2026's stats file is "26," + Suffix + ",stats.csv".
const std::string Suffix = "0,Vavuvava,Ondrix #3,ACME";
// The exact first line of the stats file: thirteen columns, so every data row has 12 commas, as
// the Ctrl+C test counts.
const std::string StatsHeader = "Date,SampleCount,FreqMin,FreqMax,FreqMean,FreqStdDev,VoltMin,"
                                "VoltMax,VoltMean,MaxPosROCOF,MaxNegROCOF,MaxPosDelta,MaxNegDelta";

class StatsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the data folder is made here; "out/" is left to the program, so
        // DayWithoutFilesEndsWithStatusOne can check that a failed day never creates it.
        std::filesystem::create_directories(DataDir());
        WriteIni(FTemp.File("stats.ini"), StatsDir());
    }

    std::string DataDir() const { return FTemp.Dir() + "data/"; }
    std::string StatsDir() const { return FTemp.Dir() + "out/"; }

    // The stats folder is a parameter so that UnwritableStatsDirectoryIsAnError can rewrite
    // stats.ini with an impossible output path while keeping the same data folder.
    void WriteIni(const std::string& path, const std::string& statsDir) const {
        WriteWholeFile(path, "[Files]\ncsv directory=" + DataDir() +
                                 "\n[Stats]\nstats directory=" + statsDir + "\n");
    }

    // The hourly file of hour 10 of "yymmdd" with readings of 50 and 52 Hz, 120 and 122 V.
    void WriteDay(const std::string& yymmdd) const {
        // The hour field is "1000", and the lines end in CR LF as the program's own files do.
        WriteWholeFile(DataDir() + yymmdd + ",1000," + Suffix + ".csv",
                       "\xEF\xBB\xBF"
                       "10:00:00.000,50.000,120.0,0.000,0.0000\r\n"
                       "10:00:00.167,52.000,122.0,0.000,0.0000\r\n");
    }

    // The arguments are taken by value, so the insertion changes only this copy. withIni is false
    // only for --help, which runs with no settings file at all. The working directory is the
    // temporary folder.
    TProgramRun Run(std::vector<std::string> args, bool withIni = true) const {
        if (withIni)
            args.insert(args.begin(), {"--ini", FTemp.File("stats.ini")});
        return RunProgram(ONDRIX_STATS_EXE, args, FTemp.Path().string());
    }

    // The messages without their "hh:nn:ss - " prefix; every line must carry one.
    static std::vector<std::string> Messages(const std::string& out) {
        // Static, so the pattern is compiled once for all calls.
        static const std::regex stamped(R"(^\d\d:\d\d:\d\d - (.*)$)");
        std::vector<std::string> messages;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            // When a line does not match, the test fails, and the empty match still yields an
            // empty string, so the later messages keep their positions.
            EXPECT_TRUE(std::regex_match(line, m, stamped)) << line;
            messages.push_back(m[1]);
        }
        return messages;
    }

    static bool Has(const std::vector<std::string>& messages, const std::string& text) {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

    TTempDir FTemp;
};

} // namespace

TEST_F(StatsProgram, HelpAndUsage) {
    const TProgramRun help = Run({"--help"}, false);
    EXPECT_EQ(help.ExitStatus, 0);
    // rfind from position 0 can only match at index 0, so this is a starts-with test.
    EXPECT_EQ(help.Out.rfind("Usage: ondrix-stats", 0), 0u) << help.Out;

    // Without an option the window opens; without a display there is none to open.
    TProgramRun nothing;
    {
        // Scoped to the block, so the guard ends before the checks below run.
        TNoDisplay noDisplay;
        nothing = Run({});
    }
    EXPECT_EQ(nothing.ExitStatus, 2);
    EXPECT_NE(nothing.Err.find("use --headless"), std::string::npos) << nothing.Err;
    EXPECT_EQ(nothing.Out, "");

    // A day that does not exist, a range that ends before it starts, and an unknown option. Each
    // must exit with 2, print its error on stderr prefixed with the program name, and print
    // nothing on stdout.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--process-day", "2026-02-30"},
                                               {"--process-range", "2026-04-03", "2026-04-01"},
                                               {"--frobnicate"}}) {
        const TProgramRun bad = Run(args);
        EXPECT_EQ(bad.ExitStatus, 2) << args[0];
        EXPECT_NE(bad.Err.find("ondrix-stats: "), std::string::npos) << bad.Err;
        EXPECT_EQ(bad.Out, "");
    }
}

TEST_F(StatsProgram, ProcessesADay) {
    WriteDay("260420");
    TProgramRun run;
    {
        TNoDisplay noDisplay; // a server: the command line needs no display
        run = Run({"--process-day", "2026-04-20"});
    }
    EXPECT_EQ(run.ExitStatus, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const auto messages = Messages(run.Out);
    // At least the opening line, "Done." and the closing line of 35 hyphens, with the day's result
    // between them.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.front(), "Manual run: processing 2026-04-20...");
    EXPECT_TRUE(Has(messages, "Processed 2026-04-20: 2 samples from 1 files."));
    EXPECT_EQ(messages[messages.size() - 2], "Done.");
    EXPECT_EQ(messages.back(), std::string(35, '-'));
    // Traced from WriteDay's two readings: frequency min 50, max 52, mean 51, and a standard
    // deviation of 1 because each reading lies 1 from the mean and sqrt((1+1)/2) = 1. Volts 120
    // and 122 give a mean of 121. The zero ROCOF and delta columns of the input give the zero
    // tail.
    EXPECT_EQ(ReadWholeFile(StatsDir() + "26," + Suffix + ",stats.csv"),
              StatsHeader + "\r\n2026-04-20,2,50.0000,52.0000,51.0000,1.00000,120.0,122.0,121.0,"
                            "0.00000,0.00000,0.0000,0.0000\r\n");
}

TEST_F(StatsProgram, FifoAndDeviceNodeNamedAsHourlyFilesDoNotStopTheRun) {
    WriteDay("260420");
    // A printf pattern: name(11) gives "260420,1100,<Suffix>.csv", a name the program takes for
    // hour 11 of the day.
    const std::string hour = DataDir() + "260420,%02d00," + Suffix + ".csv";
    const auto name = [&](int h) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, hour.c_str(), h);
        return std::string(buffer);
    };
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(name(11).c_str(), 0644), 0);
    // A device node of its own where the system allows one, otherwise one reached through a
    // symbolic link: both are character devices to the reader.
    if (::mknod(name(12).c_str(), S_IFCHR | 0644, ::makedev(1, 5)) != 0) // /dev/zero
        std::filesystem::create_symlink("/dev/zero", name(12));
    // A reader that opened the FIFO would wait forever, and one that read the device would never
    // reach the end, so both must be skipped before reading.
    const TProgramRun run = Run({"--process-day", "2026-04-20"}); // must not hang
    EXPECT_EQ(run.ExitStatus, 0) << run.Err;
    const auto messages = Messages(run.Out);
    EXPECT_TRUE(
        Has(messages, "Skipped 260420,1100," + Suffix + ".csv: it is a FIFO, not a regular file."));
    EXPECT_TRUE(Has(messages, "Skipped 260420,1200," + Suffix +
                                  ".csv: it is a character device, not a regular file."));
    // Only the one regular file counts: still 2 samples from 1 file.
    EXPECT_TRUE(Has(messages, "Processed 2026-04-20: 2 samples from 1 files."));
}

TEST_F(StatsProgram, DayWithoutFilesEndsWithStatusOne) {
    const TProgramRun run = Run({"--process-day", "2026-04-20"});
    // A day with no hourly files exits with 1, not 2: a failed day, not a usage error.
    EXPECT_EQ(run.ExitStatus, 1);
    const auto messages = Messages(run.Out);
    EXPECT_TRUE(Has(messages, "No hourly log files found for 2026-04-20"));
    EXPECT_TRUE(Has(messages, "Processing failed \u2014 check log above."));
    EXPECT_FALSE(std::filesystem::exists(StatsDir()));
}

TEST_F(StatsProgram, RangeCountsProcessedAndFailedDays) {
    WriteDay("260420");
    WriteDay("260421");
    // April 19 has no files, so the range ends with 1 even though two of its three days succeed.
    const TProgramRun partly = Run({"--process-range", "2026-04-19", "2026-04-21"});
    EXPECT_EQ(partly.ExitStatus, 1);
    auto messages = Messages(partly.Out);
    EXPECT_EQ(messages.front(), "Processing 3 day(s) from 2026-04-19 to 2026-04-21...");
    EXPECT_TRUE(Has(messages, "Range complete: 2 processed, 1 failed."));

    // The second run appends to the same yearly file rather than replacing it.
    const TProgramRun whole = Run({"--process-range", "2026-04-20", "2026-04-21"});
    EXPECT_EQ(whole.ExitStatus, 0);
    messages = Messages(whole.Out);
    EXPECT_TRUE(Has(messages, "Range complete: 2 processed, 0 failed."));
    // Days in ascending order, each appended again on a second run.
    const std::string stats = ReadWholeFile(StatsDir() + "26," + Suffix + ",stats.csv");
    std::vector<std::string> dates;
    // Each data row follows the CR LF of the line before it, so the 10 characters after that CR LF
    // are its date. The header's "Date" is never matched.
    for (size_t pos = stats.find("\r\n2026-"); pos != std::string::npos;
         pos = stats.find("\r\n2026-", pos + 1))
        dates.push_back(stats.substr(pos + 2, 10));
    EXPECT_EQ(dates,
              (std::vector<std::string>{"2026-04-20", "2026-04-21", "2026-04-20", "2026-04-21"}));
}

TEST_F(StatsProgram, YesterdayByTheUtcClock) {
    // Flooring NowUTC gives the start of today in UTC, and subtracting one whole day gives
    // yesterday.
    const TDateTimeFields y = DecodeDateTime(std::floor(TSystemClock().NowUTC()) - 1);
    char yymmdd[16], iso[16];
    // For example, 2026-04-19 gives "260419" for the file name and "2026-04-19" for the message.
    std::snprintf(yymmdd, sizeof yymmdd, "%02d%02d%02d", y.Year % 100, y.Month, y.Day);
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y.Year, y.Month, y.Day);
    WriteDay(yymmdd);
    const TProgramRun run = Run({"--process-yesterday"});
    EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
    EXPECT_EQ(Messages(run.Out).front(), std::string("Manual run: processing ") + iso + "...");
}

TEST_F(StatsProgram, UnwritableStatsDirectoryIsAnError) {
    WriteDay("260420");
    // Below a plain file no directory can be made, whoever runs the test.
    WriteWholeFile(FTemp.File("plain"), "x");
    WriteIni(FTemp.File("stats.ini"), FTemp.File("plain") + "/out");
    const TProgramRun run = Run({"--process-range", "2026-04-20", "2026-04-21"});
    // The failure to create the stats file's folder ends the run with 2, and stderr names the
    // file.
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_NE(run.Err.find("26," + Suffix + ",stats.csv"), std::string::npos) << run.Err;
    const auto messages = Messages(run.Out);
    // The first day is read and reported before its row is written, so its "Processed" message
    // still appears.
    EXPECT_TRUE(Has(messages, "Processed 2026-04-20: 2 samples from 1 files."));
    // The error ends the whole range at once.
    EXPECT_FALSE(Has(messages, "Done."));
    EXPECT_EQ(run.Out.find("Range complete"), std::string::npos);
    // The second day is named only in the range's opening line.
    EXPECT_EQ(run.Out.find("2026-04-21", run.Out.find("2026-04-21") + 1), std::string::npos);
}

TEST_F(StatsProgram, SettingsFileBesideTheProgram) {
    // The copy runs without "--ini" and in the temporary folder rather than in bin, so it can only
    // find ondrix-stats.ini by looking beside its own executable.
    const std::filesystem::path bin = FTemp.Path() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(ONDRIX_STATS_EXE, bin / "ondrix-stats");
    WriteIni((bin / "ondrix-stats.ini").string(), StatsDir());
    WriteDay("260420");
    const TProgramRun run = RunProgram((bin / "ondrix-stats").string(),
                                       {"--process-day", "2026-04-20"}, FTemp.Path().string());
    EXPECT_EQ(run.ExitStatus, 0) << run.Out << run.Err;
    EXPECT_TRUE(std::filesystem::exists(StatsDir() + "26," + Suffix + ",stats.csv"));
}

// The monitor's monthly clock file sits beside the hourly files, named like the first hour
// of the month: the day's statistics must not change with it.
TEST_F(StatsProgram, TheMonthlyClockFileIsNoHourlyFile) {
    // Hour 0 of April 1. The clock file written in the second pass differs from this name only by
    // ending in ",clock.csv".
    WriteWholeFile(DataDir() + "260401,0000," + Suffix + ".csv",
                   "\xEF\xBB\xBF"
                   "00:00:00.000,50.000,120.0,0.000,0.0000\r\n"
                   "00:00:00.167,52.000,122.0,0.000,0.0000\r\n");
    const std::string stats = StatsDir() + "26," + Suffix + ",stats.csv";
    std::string outputs[2];
    std::vector<std::string> messages[2];
    for (int withClockFile = 0; withClockFile < 2; ++withClockFile) {
        if (withClockFile)
            WriteWholeFile(DataDir() + "260401,0000," + Suffix + ",clock.csv",
                           "\xEF\xBB\xBFTime,Event,Synchronised,Estimated error (ms),Maximum error "
                           "(ms),Offset (ms),PPS,Step (ms),Link delay p50 (ms),Link delay p99 "
                           "(ms),Link delay max (ms),Packets\r\n"
                           "2026-04-01 00:00:01.000,start,1,0.500,9.000,0.010,,,,,,\r\n"
                           "2026-04-01 01:00:01.000,hour,1,0.500,9.000,0.010,,,0.020,0.150,3.100,"
                           "21600\r\n");
        // Each pass starts from no stats file, so each pass's output holds only its own row. A
        // missing file is not an error for remove.
        std::filesystem::remove(stats);
        const TProgramRun run = Run({"--process-day", "2026-04-01"});
        EXPECT_EQ(run.ExitStatus, 0) << run.Err;
        outputs[withClockFile] = ReadWholeFile(stats);
        messages[withClockFile] = Messages(run.Out);
    }
    EXPECT_TRUE(Has(messages[1], "Processed 2026-04-01: 2 samples from 1 files."));
    EXPECT_EQ(messages[1], messages[0]);
    EXPECT_EQ(outputs[1], outputs[0]);
}

TEST_F(StatsProgram, CtrlCEndsARangeAfterTheDayInProgress) {
    // Days 1 to 3 are one line each; from day 4 on each day reads all 24 hours from a large
    // shared file (4.8 million lines), long enough for the signal, sent within a poll of
    // seeing day 4 start, to come while day 4 is read.
    std::string big;
    // One 200000-line file is linked 24 times for each day from the 4th on, so the disk holds only
    // one copy.
    for (int i = 0; i < 200000; ++i)
        big += "10:00:00.000,50.000,120.0,0.020,0.0030\r\n";
    const std::string bigFile = FTemp.File("big.csv");
    WriteWholeFile(bigFile, big);
    for (int d = 1; d <= 30; ++d) {
        char yymmdd[16];
        std::snprintf(yymmdd, sizeof yymmdd, "2604%02d", d);
        if (d <= 3) {
            WriteDay(yymmdd);
            continue;
        }
        for (int h = 0; h < 24; ++h) {
            char name[32];
            std::snprintf(name, sizeof name, "%s,%02d00,", yymmdd, h);
            std::filesystem::create_hard_link(bigFile, DataDir() + name + Suffix + ".csv");
        }
    }
    const std::string out = FTemp.File("range.out"), err = FTemp.File("range.err");
    // Started without waiting, with stdout and stderr sent to files. "--ini" is passed here
    // because Run is not used.
    TChildProcess program(
        ONDRIX_STATS_EXE,
        {"--ini", FTemp.File("stats.ini"), "--process-range", "2026-04-01", "2026-04-30"}, out,
        err);
    // stderr is a file here: one plain progress line a day.
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadWholeFile(err).find("Day 4 of 30: 2026-04-04\n") != std::string::npos; },
        20000))
        << ReadWholeFile(err);
    // SIGINT arrives once day 4 has begun.
    program.Signal(SIGINT);
    // 130 is the exit status reported when SIGINT ends the run.
    EXPECT_EQ(program.Wait(60000), 130);

    const std::string stats = ReadWholeFile(StatsDir() + "26," + Suffix + ",stats.csv");
    std::vector<std::string> rows;
    size_t start = 0;
    // Splits the file on CR LF. start reaches the end of the file only if the last row is
    // complete.
    for (size_t end; (end = stats.find("\r\n", start)) != std::string::npos; start = end + 2)
        rows.push_back(stats.substr(start, end - start));
    EXPECT_EQ(start, stats.size()) << "a torn last line";
    // The header and days 1 to 3, plus day 4 if it finished before the run stopped.
    ASSERT_GE(rows.size(), 4u);
    ASSERT_LE(rows.size(), 5u);
    EXPECT_EQ(rows[0], StatsHeader);
    for (size_t i = 1; i < rows.size(); ++i) {
        // For example, rows[4] must begin "2026-04-04,".
        EXPECT_EQ(rows[i].rfind("2026-04-0" + std::to_string(i) + ",", 0), 0u) << rows[i];
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), ','), 12) << rows[i];
    }
    const std::vector<std::string> messages = Messages(ReadWholeFile(out));
    // The last day written follows from the row count: 5 rows means day 4, "Range stopped after
    // 2026-04-04, day 4 of 30: 4 processed, 0 failed."
    const std::string last = "2026-04-0" + std::to_string(rows.size() - 1);
    EXPECT_TRUE(
        Has(messages, "Range stopped after " + last + ", day " + std::to_string(rows.size() - 1) +
                          " of 30: " + std::to_string(rows.size() - 1) + " processed, 0 failed."))
        << ReadWholeFile(out);
    // The run never reached day 6.
    EXPECT_EQ(ReadWholeFile(err).find("Day 6 of 30"), std::string::npos);
}
