// ondrix-stats --headless as a real process without a display: the scheduler's first check,
// a minute after start, processes yesterday's files; SIGTERM ends it; one per settings file.
#include "ChildProcess.h"
#include "Clock.h"
#include "DateTime.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

const std::string Suffix = "0,Vavuvava,Ondrix #3,ACME";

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

    std::unique_ptr<TChildProcess> Start(int n) {
        TNoDisplay noDisplay;
        return std::make_unique<TChildProcess>(
            ONDRIX_STATS_EXE, std::vector<std::string>{"--headless", "--ini", Ini()}, Out(n),
            Err(n));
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
    const TDateTime today = std::floor(TSystemClock().NowUTC());
    const TDateTimeFields y = DecodeDateTime(today - 1);
    char yymmdd[8];
    std::snprintf(yymmdd, sizeof yymmdd, "%02d%02d%02d", y.Year % 100, y.Month, y.Day);
    WriteWholeFile(DataDir() + yymmdd + ",1000," + Suffix + ".csv",
                   "10:00:00.000,50.000,120.0,0.020,0.0030\r\n");

    auto scheduler = Start(1);
    ASSERT_TRUE(OutHas(1, " - Ondrix Stats started. Scheduled run at 00:00 UTC.\n", 10000))
        << ReadWholeFile(Out(1)) << ReadWholeFile(Err(1));

    // A second scheduler on the same settings file is refused at once.
    auto second = Start(2);
    EXPECT_EQ(second->Wait(10000), 2);
    EXPECT_NE(ReadWholeFile(Err(2)).find("already running with the settings file " + Ini()),
              std::string::npos)
        << ReadWholeFile(Err(2));
    EXPECT_EQ(ReadWholeFile(Out(2)), "");

    // The first check comes a minute after the start.
    ASSERT_TRUE(OutHas(1, " - Scheduled run complete.\n", 90000)) << ReadWholeFile(Out(1));
    const std::string out = ReadWholeFile(Out(1));
    EXPECT_EQ(Count(out, " - Scheduled run starting for " + Iso(today - 1) + "...\n"), 1u) << out;
    EXPECT_NE(ReadWholeFile(Ini()).find("last run date=" + Iso(today)), std::string::npos);
    const std::string stats = ReadWholeFile(FTemp.Dir() + "out/" + std::to_string(y.Year % 100) +
                                            "," + Suffix + ",stats.csv");
    EXPECT_EQ(Count(stats, Iso(today - 1) + ",1,"), 1u) << stats;

    scheduler->Signal(SIGTERM);
    EXPECT_EQ(scheduler->Wait(10000), 0);
    EXPECT_TRUE(OutHas(1, " - Ondrix Stats stopped.\n", 0));
    EXPECT_EQ(ReadWholeFile(Err(1)), "");
}

TEST_F(HeadlessScheduler, LockGoesWithTheProcessHoweverItEnds) {
    auto killed = Start(1);
    ASSERT_TRUE(OutHas(1, "Ondrix Stats started.", 10000)) << ReadWholeFile(Err(1));
    killed->Signal(SIGKILL);
    killed->Wait(10000);

    auto next = Start(2);
    ASSERT_TRUE(OutHas(2, "Ondrix Stats started.", 10000)) << ReadWholeFile(Err(2));
    next->Signal(SIGINT);
    EXPECT_EQ(next->Wait(10000), 0);
}
