/*
 * Checks TPendingWrites, which holds lines that could not be appended to their files and writes
 * them later. Readings come in through Append with their time and other records through Keep;
 * after a failure, lines queue in order and each Retry, called once the clock has moved RetryMs,
 * writes what it can. WriteBeforeExit makes a last attempt within a time limit. Two callbacks
 * given at construction receive report messages and the waiting and dropped counts. Time comes
 * from a manual clock installed in SetUp, and writes go either to a real folder that exists only
 * after Unblock or to a fake disk with a set amount of free space.
 */
#include "PendingWrites.h"

#include "Clock.h"
#include "TempDir.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// A file system with room for a set number of bytes, which takes an append whole or not
// at all, as AppendLines does.
class TFakeDisk {
public:
    // Every call counts as a write, even a failing one, so tests can count tries; a failure
    // changes neither Room nor Files, as an all-or-nothing append would.
    void Write(const std::string& file, std::string_view lines) {
        ++Writes;
        // A set error wins over free space, so every write fails while it is set.
        if (FailWith != 0)
            throw EFileError("Cannot open " + file + ": " + std::strerror(FailWith), FailWith);
        if (lines.size() > Room)
            throw EFileError("Cannot write to " + file + ": No space left on device", ENOSPC);
        Room -= lines.size();
        Files[file] += lines;
    }

    // Free bytes, starting at 0: the disk is full until a test adds room.
    std::size_t Room = 0;
    int FailWith = 0; // an error other than no room, for every write
    int Writes = 0;
    std::map<std::string, std::string> Files;
};

// Line i of a test: "line 0007" and CR LF, 11 bytes.
std::string Line(int i) {
    // %04d pads to four digits, so "line" plus a space and four digits is 9 characters, and CR LF
    // makes the 11 of LineBytes, for i below 10000.
    char text[16];
    std::snprintf(text, sizeof text, "line %04d", i);
    return text;
}
constexpr std::size_t LineBytes = 11;

// Lines from..to−1, each with CR LF, which is exactly what the fake disk holds after they are
// written.
std::string Lines(int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i)
        text += Line(i) + "\r\n";
    return text;
}

class PendingWritesTest : public ::testing::Test {
protected:
    // The clock is installed before anything reads the time, and TearDown removes it so later
    // tests are unaffected.
    void SetUp() override { SetClock(&FClock); }
    void TearDown() override { SetClock(nullptr); }

    // A file in a folder that does not exist until Unblock().
    std::string Blocked(const std::string& name) const { return FDir.Dir() + "later/" + name; }
    void Unblock() const { std::filesystem::create_directory(FDir.Dir() + "later"); }
    TDateTime Now() const { return FClock.NowUTC(); }
    // One retry period: moves the clock by RetryMs and then calls Retry, as the running program
    // would.
    void Second() {
        FClock.AdvanceMs(TPendingWrites::RetryMs);
        FWrites.Retry();
    }

    // Writes go to FDisk instead of real files, so its Room and FailWith decide whether each
    // append works.
    void UseFakeDisk() {
        FWrites.SetWriter(
            [this](const std::string& file, std::string_view lines) { FDisk.Write(file, lines); });
    }
    // Readings 0..count-1 taken in one moment, the first failing on the full disk.
    void FullDiskWith(int count) {
        // A capacity of 100000 keeps every test line, so nothing is dropped; with Room at 0 the
        // first Append fails and the rest queue behind it.
        FWrites.SetCapacity(100000);
        UseFakeDisk();
        for (int i = 0; i < count; ++i)
            FWrites.Append("h.csv", Line(i), Now());
    }

    TFakeDisk FDisk;
    TManualClock FClock{45000.0};
    TTempDir FDir;
    std::vector<std::string> FReports;
    std::size_t FShownWaiting = 0;
    int64_t FShownDropped = 0;
    // The first callback keeps every report; the second keeps only the latest waiting and dropped
    // counts.
    TPendingWrites FWrites{[this](const std::string& m) { FReports.push_back(m); },
                           [this](std::size_t waiting, int64_t dropped) {
                               FShownWaiting = waiting;
                               FShownDropped = dropped;
                           }};
};

TEST_F(PendingWritesTest, LinesWaitInOrderAndReachTheirFilesWhenWritingWorksAgain) {
    // The folder is missing, so the first Append fails and is reported; later lines to either
    // file, including the Keep record, wait behind it in order.
    FWrites.SetCapacity(100);
    const std::string hour13 = Blocked("13.csv"), hour14 = Blocked("14.csv");
    FWrites.Append(hour13, "13:59:59.900,60.000,0.000,0.0000", Now());
    FWrites.Append(hour14, "14:00:00.066,60.001,0.000,0.0000", Now());
    Second(); // still no folder: a second failure, not reported on its own
    FWrites.Keep(hour14, "03/09/25,13:59:58,14:00:00,0.021,0.0011,Delta +");
    FWrites.Append(hour14, "14:00:00.233,60.002,0.000,0.0000", Now());
    EXPECT_EQ(FWrites.Waiting(), 4u);
    EXPECT_EQ(FShownWaiting, 4u);
    // Only the first failure is reported at once; the failed retry adds no report of its own.
    ASSERT_EQ(FReports.size(), 1u);
    EXPECT_EQ(FReports[0].rfind("File write error: Cannot open " + hour13 + ": ", 0), 0u)
        << FReports[0];

    Unblock();
    FWrites.Append(hour14, "14:00:00.400,60.003,0.000,0.0000", Now()); // within the second: waits
    EXPECT_EQ(FWrites.Waiting(), 5u);
    Second();
    EXPECT_EQ(FWrites.Waiting(), 0u);
    EXPECT_EQ(FShownWaiting, 0u);
    // Each waiting line reaches its own file in the order it came, ending with CR LF.
    EXPECT_EQ(ReadWholeFile(hour13), "\xEF\xBB\xBF"
                                     "13:59:59.900,60.000,0.000,0.0000\r\n");
    EXPECT_EQ(ReadWholeFile(hour14), "\xEF\xBB\xBF"
                                     "14:00:00.066,60.001,0.000,0.0000\r\n"
                                     "03/09/25,13:59:58,14:00:00,0.021,0.0011,Delta +\r\n"
                                     "14:00:00.233,60.002,0.000,0.0000\r\n"
                                     "14:00:00.400,60.003,0.000,0.0000\r\n");
    ASSERT_EQ(FReports.size(), 2u);
    // Two failures are the first Append and one failed retry; the five waiting lines include the
    // one added after the folder appeared.
    EXPECT_EQ(FReports[1], "Data files written again after 2 failures (5 waiting lines written, "
                           "0 dropped).");
    // From now on lines go straight to their file again.
    FWrites.Append(hour14, "14:00:00.566,60.004,0.000,0.0000", Now());
    EXPECT_EQ(ReadFileLines(hour14).size(), 5u);
    EXPECT_EQ(FReports.size(), 2u);
}

TEST_F(PendingWritesTest, BeyondTheCapacityTheOldestAreDroppedAndCounted) {
    FWrites.SetCapacity(3);
    const std::string file = Blocked("h.csv");
    for (int i = 1; i <= 5; ++i)
        FWrites.Append(file, "line " + std::to_string(i), Now());
    EXPECT_EQ(FWrites.Waiting(), 3u);
    EXPECT_EQ(FWrites.Dropped(), 2);
    EXPECT_EQ(FShownDropped, 2);
    FWrites.SetCapacity(2); // a slower rate: a smaller hour
    EXPECT_EQ(FWrites.Dropped(), 3);
    Unblock();
    Second();
    EXPECT_EQ(ReadFileLines(file), (std::vector<std::string>{"line 4", "line 5"}));
    // Only one failure is counted: lines that wait behind a failure and lines that are dropped do
    // not add failures.
    EXPECT_EQ(FReports.back(), "Data files written again after 1 failure (2 waiting lines "
                               "written, 3 dropped).");
}

TEST_F(PendingWritesTest, ManyDropsFromOneLongRunKeepTheRestIntact) {
    FWrites.SetCapacity(1000);
    const std::string file = Blocked("h.csv");
    // 200000 appends with a capacity of 1000 leave exactly the newest 1000, from 199000 to 199999,
    // in order.
    for (int i = 0; i < 200000; ++i)
        FWrites.Append(file, std::to_string(i) + ",60.000,0.000,0.0000", Now());
    EXPECT_EQ(FWrites.Waiting(), 1000u);
    Unblock();
    Second();
    const std::vector<std::string> lines = ReadFileLines(file);
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), "199000,60.000,0.000,0.0000");
    EXPECT_EQ(lines.back(), "199999,60.000,0.000,0.0000");
}

TEST_F(PendingWritesTest, AFileThatStillFailsHoldsBackOnlyItsOwnLines) {
    FWrites.SetCapacity(100);
    // Lines wait per file: once hour.csv can be written its reading goes out, while the record for
    // the still blocked file keeps waiting.
    const std::string record = Blocked("trigger.csv"), hour = FDir.File("hour.csv");
    FWrites.Keep(record, "record");
    FWrites.Append(hour, "reading 1", Now()); // waits behind the record, then goes on its own
    Second();
    EXPECT_EQ(ReadFileLines(hour), std::vector<std::string>{"reading 1"});
    // Only the record still waits, and no recovery report is made while it does.
    EXPECT_EQ(FWrites.Waiting(), 1u);
    ASSERT_EQ(FReports.size(), 1u);
    EXPECT_NE(FReports[0].find(record), std::string::npos);
}

// After the first report, failures are gathered: 59 more retries stay silent, the 60th gives one
// summary counting 60 failures, and the retry after it starts a new quiet minute.
TEST_F(PendingWritesTest, RepeatedFailuresAreSummarisedOnceAMinute) {
    FWrites.SetCapacity(1000);
    const std::string file = Blocked("h.csv");
    FWrites.Append(file, "first", Now());
    for (int s = 0; s < 59; ++s)
        Second();
    EXPECT_EQ(FReports.size(), 1u); // 59 more failures, not yet a minute
    Second();
    ASSERT_EQ(FReports.size(), 2u);
    EXPECT_EQ(FReports[1].rfind("File write error: 60 more failures in the last minute, the "
                                "last: Cannot open " +
                                    file,
                                0),
              0u)
        << FReports[1];
    Second();
    EXPECT_EQ(FReports.size(), 2u);
}

} // namespace

TEST_F(PendingWritesTest, ABacklogBiggerThanTheFreedSpaceFillsItAtTheNextTryWithWholeLines) {
    FullDiskWith(1000);
    Second(); // still full
    // Room for 300 lines and part of one more.
    FDisk.Room = 300 * LineBytes + 7;
    Second();
    EXPECT_EQ(FDisk.Files["h.csv"], Lines(0, 300));
    // Only whole lines are written: the 7 spare bytes stay unused and 700 lines still wait.
    EXPECT_EQ(FDisk.Room, 7u);
    EXPECT_EQ(FWrites.Waiting(), 700u);
    // Space that appears later is used at the next try as well, from where it stopped.
    FDisk.Room += 250 * LineBytes;
    Second();
    // The next 250 lines follow the first 300, making 550 written.
    EXPECT_EQ(FDisk.Files["h.csv"], Lines(0, 550));
    FDisk.Room = 1 << 20;
    // A new line added while older ones wait joins the end of the queue instead of going straight
    // to the file.
    FWrites.Append("h.csv", Line(1000), Now());
    Second();
    EXPECT_EQ(FDisk.Files["h.csv"], Lines(0, 1001)); // in order, nothing twice, nothing torn
    EXPECT_EQ(FWrites.Waiting(), 0u);
    // Four failures: the first Append, the retry on the full disk and the two retries that wrote
    // only part of the backlog; the retry that wrote everything is not counted.
    EXPECT_EQ(FReports.back(), "Data files written again after 4 failures (1001 waiting lines "
                               "written, 0 dropped).");
}

TEST_F(PendingWritesTest, AFullDiskIsTriedWithOneLineAndFreedSpaceIsFilledInFewAppends) {
    FullDiskWith(1000);
    Second(); // halves its way down to one line
    const int writes = FDisk.Writes;
    Second();
    // On a full disk each retry makes a single one-line attempt, so the write count rises by
    // exactly one.
    EXPECT_EQ(FDisk.Writes, writes + 1) << "a full disk is tried with one line a second";
    FDisk.Room = 1 << 20;
    Second();
    EXPECT_EQ(FDisk.Files["h.csv"], Lines(0, 1000));
    // 1, 2, 4, ... lines: the pieces grow back at once.
    EXPECT_LE(FDisk.Writes, writes + 1 + 11);
    FWrites.Append("h.csv", Line(1000), Now());
    EXPECT_EQ(FDisk.Files["h.csv"], Lines(0, 1001)); // straight to the file again
}

TEST_F(PendingWritesTest, OtherFailuresTryEachRunWholeOnceASecond) {
    // FullDiskWith(0) only sets the capacity and the fake disk; with EACCES set, every Append
    // fails.
    FullDiskWith(0);
    FDisk.FailWith = EACCES;
    for (int i = 0; i < 100; ++i)
        FWrites.Append("h.csv", Line(i), Now());
    const int writes = FDisk.Writes;
    Second();
    // For an error other than no space, the whole backlog is tried as one append per retry, not
    // split into pieces.
    EXPECT_EQ(FDisk.Writes, writes + 1);
    FDisk.FailWith = 0;
    FDisk.Room = 1 << 20;
    Second();
    // Once writing works, all 100 lines go out in one append.
    EXPECT_EQ(FDisk.Writes, writes + 2);
    EXPECT_EQ(FDisk.Files["h.csv"], Lines(0, 100));
}

TEST_F(PendingWritesTest, AtTheEndLinesAreTriedEveryQuarterSecondForFiveSeconds) {
    FullDiskWith(5);
    std::vector<unsigned> pauses;
    // The pause callback stands in for sleeping: it records the pause and moves the clock, and
    // after the fourth pause it frees room for three lines.
    const auto pause = [&](unsigned ms) {
        pauses.push_back(ms);
        FClock.AdvanceMs(ms);
        if (pauses.size() == 4)
            FDisk.Room = 3 * LineBytes; // room for three of them after a second
    };
    EXPECT_FALSE(FWrites.WriteBeforeExit(5000, pause));
    // Twenty equal pauses of ExitRetryMs fill the 5000 ms limit, and false means lines still wait
    // after it.
    EXPECT_EQ(pauses, std::vector<unsigned>(20, TPendingWrites::ExitRetryMs));
    // Three lines fit into the freed room and two still wait when time runs out.
    EXPECT_EQ(FDisk.Files["h.csv"], Lines(0, 3));
    EXPECT_EQ(FWrites.Waiting(), 2u);

    FDisk.Room = 1 << 20;
    pauses.clear();
    // With room, everything is written at the first try, no pause is taken, and true means nothing
    // waits.
    EXPECT_TRUE(FWrites.WriteBeforeExit(5000, pause));
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(FDisk.Files["h.csv"], Lines(0, 5));
}

TEST_F(PendingWritesTest, WhatWaitsIsCountedWithTheTimesOfTheOldestAndNewestReading) {
    UseFakeDisk();
    FWrites.SetCapacity(4);
    EXPECT_EQ(FWrites.WaitingLines().Readings, 0u);
    std::vector<TDateTime> times;
    for (int i = 0; i < 5; ++i) {
        times.push_back(Now());
        // Room is 0, so the first Append fails and every line queues; the clock moves 100 ms per
        // reading, so each reading has its own time.
        FWrites.Append(i < 3 ? "13.csv" : "14.csv", Line(i), Now());
        if (i == 3)
            FWrites.Keep("trigger.csv", "record");
        FClock.AdvanceMs(100);
    }
    // Capacity 4: the first reading is dropped; the record counts apart.
    const TPendingWrites::TWaitingLines waiting = FWrites.WaitingLines();
    EXPECT_EQ(waiting.Readings, 3u);
    EXPECT_EQ(waiting.OtherLines, 1u);
    // FirstReading and LastReading are the times given with the oldest and the newest reading
    // still waiting.
    EXPECT_EQ(waiting.FirstReading, times[2]);
    EXPECT_EQ(waiting.LastReading, times[4]);
}
