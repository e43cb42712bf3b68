// ondrix-stats --headless as a real process without a display: the scheduler's first check,
// a minute after start, processes yesterday's files; SIGTERM ends it; one per settings file.
#include "ChildProcess.h"
#include "Clock.h"
#include "DateTime.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The fields after date and hour in every data and stats file name that this test writes or reads.
const std::string Suffix = "0,Vavuvava,Ondrix #3,ACME";

// Child n writes its stdout to outN.txt and its stderr to errN.txt in the test's temporary folder.
class HeadlessScheduler : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(DataDir());
        // A run time of 00:00 is due at the first check, whenever the test runs.
        WriteWholeFile(Ini(), "[Files]\ncsv directory=" + DataDir() +
                                  "\n[Stats]\nstats directory=" + FTemp.Dir() +
                                  "out/\nrun time=00:00\n");
    }

    std::string Ini() const { return FTemp.File("stats.ini"); }
    std::string DataDir() const { return FTemp.Dir() + "data/"; }
    std::string Out(int n) const { return FTemp.File("out" + std::to_string(n) + ".txt"); }
    std::string Err(int n) const { return FTemp.File("err" + std::to_string(n) + ".txt"); }

    std::unique_ptr<TChildProcess> Start(int n) { return Start(n, Ini()); }
    // TNoDisplay unsets the display variables only while the child is created and restores them on
    // return. The child therefore starts without a display while the test process keeps its own
    // environment.
    std::unique_ptr<TChildProcess> Start(int n, const std::string& ini) {
        TNoDisplay noDisplay;
        return std::make_unique<TChildProcess>(
            ONDRIX_STATS_EXE, std::vector<std::string>{"--headless", "--ini", ini}, Out(n), Err(n));
    }
    // Yesterday's UTC day with one reading; the day's date.
    TDateTime WriteYesterday() const {
        // Whole UTC days: floor gives today's midnight, and subtracting one gives yesterday.
        const TDateTime yesterday = std::floor(TSystemClock().NowUTC()) - 1;
        const TDateTimeFields y = DecodeDateTime(yesterday);
        char yymmdd[8];
        // Two-digit year, month and day fill six characters, which fits in eight with the
        // terminator.
        std::snprintf(yymmdd, sizeof yymmdd, "%02d%02d%02d", y.Year % 100, y.Month, y.Day);
        // The hour field is 1000, and the file holds a single reading at 10:00 with a voltage
        // column.
        WriteWholeFile(DataDir() + yymmdd + ",1000," + Suffix + ".csv",
                       "10:00:00.000,50.000,120.0,0.020,0.0030\r\n");
        return yesterday;
    }
    // Stats files are per two-digit year, not per day: for 2025 the name starts with "25,".
    std::string StatsFileOf(TDateTime day) const {
        return FTemp.Dir() + "out/" + std::to_string(DecodeDateTime(day).Year % 100) + "," +
               Suffix + ",stats.csv";
    }
    bool OutHas(int n, const std::string& text, int timeoutMs) const {
        return WaitUntil([&] { return ReadWholeFile(Out(n)).find(text) != std::string::npos; },
                         timeoutMs);
    }
    static std::string Iso(TDateTime day) {
        const TDateTimeFields f = DecodeDateTime(day);
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", f.Year, f.Month, f.Day);
        return text;
    }
    // Counts occurrences, resuming one character past each match, so overlapping matches count
    // too.
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
            ++n;
        return n;
    }

    TTempDir FTemp;
};

} // namespace

TEST_F(HeadlessScheduler, ProcessesYesterdayOnceAndStopsOnSigterm) {
    // today is one day after the data written, and it is the date the run is expected to record.
    const TDateTime today = WriteYesterday() + 1;

    auto scheduler = Start(1);
    ASSERT_TRUE(OutHas(1, " - Ondrix Stats started. Scheduled run at 00:00 UTC.\n", 10000))
        << ReadWholeFile(Out(1)) << ReadWholeFile(Err(1));

    // A second scheduler on the same settings file is refused at once.
    auto second = Start(2);
    // A refused scheduler exits with status 2 and writes nothing to stdout.
    EXPECT_EQ(second->Wait(10000), 2);
    EXPECT_NE(ReadWholeFile(Err(2)).find("already running with the settings file " + Ini()),
              std::string::npos)
        << ReadWholeFile(Err(2));
    EXPECT_EQ(ReadWholeFile(Out(2)), "");

    // The first check comes a minute after the start.
    ASSERT_TRUE(OutHas(1, " - Scheduled run complete.\n", 90000)) << ReadWholeFile(Out(1));
    const std::string out = ReadWholeFile(Out(1));
    // Within the wait, the run for yesterday starts exactly once.
    EXPECT_EQ(Count(out, " - Scheduled run starting for " + Iso(today - 1) + "...\n"), 1u) << out;
    // The run writes today as the last run date back into the settings file.
    EXPECT_NE(ReadWholeFile(Ini()).find("last run date=" + Iso(today)), std::string::npos);
    const std::string stats = ReadWholeFile(StatsFileOf(today - 1));
    // The stats file has exactly one row that begins with yesterday's date followed by 1.
    EXPECT_EQ(Count(stats, Iso(today - 1) + ",1,"), 1u) << stats;

    // SIGTERM ends the scheduler with status 0 after it logs that it stopped, and nothing reaches
    // stderr.
    scheduler->Signal(SIGTERM);
    EXPECT_EQ(scheduler->Wait(10000), 0);
    EXPECT_TRUE(OutHas(1, " - Ondrix Stats stopped.\n", 0));
    EXPECT_EQ(ReadWholeFile(Err(1)), "");
}

TEST_F(HeadlessScheduler, LockGoesWithTheProcessHoweverItEnds) {
    auto killed = Start(1);
    ASSERT_TRUE(OutHas(1, "Ondrix Stats started.", 10000)) << ReadWholeFile(Err(1));
    // SIGKILL gives the program no chance to run any code of its own. The next start must still
    // succeed, so the lock has to end with the process itself.
    killed->Signal(SIGKILL);
    killed->Wait(10000);

    auto next = Start(2);
    ASSERT_TRUE(OutHas(2, "Ondrix Stats started.", 10000)) << ReadWholeFile(Err(2));
    // SIGINT ends the scheduler with status 0, as SIGTERM does.
    next->Signal(SIGINT);
    EXPECT_EQ(next->Wait(10000), 0);
}

TEST_F(HeadlessScheduler, OneSchedulerPerFileWhateverItsNameAndItsRunKeepsLinkAndMode) {
    namespace fs = std::filesystem;
    const TDateTime yesterday = WriteYesterday();
    // The real file in a folder of its own with mode 0640, reached through a symbolic link.
    const std::string real = FTemp.File("etc/stats.ini");
    const std::string link = FTemp.File("link.ini");
    const std::string hard = FTemp.File("hard.ini");
    fs::create_directories(FTemp.File("etc"));
    fs::rename(Ini(), real);
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // The link target is relative, so it is resolved from the link's own folder.
    fs::create_symlink("etc/stats.ini", link);

    // Two started together, by the link and by the file's own name: one runs.
    std::unique_ptr<TChildProcess> started[] = {Start(1, link), Start(2, real)};
    // Both are started together, so either may be the one refused; the first seen stopped is taken
    // as refused.
    int refused = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (int i = 0; i < 2; ++i)
                if (!started[i]->Running())
                    refused = i;
            return refused >= 0;
        },
        10000));
    // The index of the one that runs: 0 if the second was refused, 1 if the first was.
    const int runs = 1 - refused;
    EXPECT_EQ(started[refused]->Wait(1000), 2);
    EXPECT_NE(ReadWholeFile(Err(refused + 1)).find("already running with the settings file"),
              std::string::npos)
        << ReadWholeFile(Err(refused + 1));
    // Child output files are numbered by index + 1.
    ASSERT_TRUE(OutHas(runs + 1, "Ondrix Stats started.", 10000)) << ReadWholeFile(Err(runs + 1));

    // A hard link is the same file as well.
    fs::create_hard_link(real, hard);
    auto byHardLink = Start(3, hard);
    // A third name for the same file is refused too, so the lock follows the file and not the path
    // used to reach it.
    EXPECT_EQ(byHardLink->Wait(10000), 2);
    EXPECT_NE(ReadWholeFile(Err(3)).find("already running"), std::string::npos)
        << ReadWholeFile(Err(3));
    fs::remove(hard); // the run below replaces the file as one without other links

    ASSERT_TRUE(OutHas(runs + 1, " - Scheduled run complete.\n", 90000))
        << ReadWholeFile(Out(runs + 1));
    // After the rewrite the link is still a link, and the real file has the new date and keeps
    // mode 0640.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadWholeFile(real).find("last run date=" + Iso(yesterday + 1)), std::string::npos)
        << ReadWholeFile(real);
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FTemp.File("etc")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the settings file and its lock file beside it remain, so the rewrite leaves no other
    // file in the folder.
    EXPECT_EQ(names, (std::vector<std::string>{"stats.ini", "stats.ini.lock"}));
    EXPECT_EQ(Count(ReadWholeFile(StatsFileOf(yesterday)), Iso(yesterday) + ",1,"), 1u);

    // Only the running scheduler needs stopping; the refused ones have already exited.
    started[runs]->Signal(SIGTERM);
    EXPECT_EQ(started[runs]->Wait(10000), 0);
}
