/*
 * Checks WriteLogLine, which appends a stamp, " - ", the message and CR LF. The stamp comes from
 * the clock installed by SetClock and is shown in UTC as two-digit year, month and day with time
 * to the millisecond. The fixture installs a TManualClock that moves only with AdvanceMs, and
 * removes it in TearDown. The tests cover the mark on new or empty files, escaped control
 * characters, lines held while the file cannot be written, and calls that never throw.
 */
#include "WriteLog.h"
#include "Clock.h"
#include "DateTime.h"
#include "TempDir.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class WriteLogTest : public ::testing::Test {
protected:
    // Local time two hours ahead, so a log stamped in local time would show.
    TManualClock FClock{EncodeDateTime({2025, 3, 9, 14, 3, 7, 250}), 2.0};
    TTempDir FDir;
    // SetUp runs before each test, so each test starts from the same manual time.
    void SetUp() override { SetClock(&FClock); }
    void TearDown() override { SetClock(nullptr); }
};

TEST_F(WriteLogTest, NewFileGetsOneByteOrderMarkAndUtcStampedLines) {
    const std::string log = FDir.File("Ondrixlog.txt");
    WriteLogLine(log, "Going online.");
    // Advancing 1000 ms moves the stamp from 07.250 to 08.250.
    FClock.AdvanceMs(1000);
    WriteLogLine(log, "Going offline.");
    EXPECT_EQ(ReadWholeFile(log), "\xEF\xBB\xBF"
                                  "25-03-09 14:03:07.250 - Going online.\r\n"
                                  "25-03-09 14:03:08.250 - Going offline.\r\n");
}

// Only a file with no bytes gets the mark; existing text is followed directly.
TEST_F(WriteLogTest, EmptyFileGetsTheMarkExistingTextDoesNot) {
    const std::string empty = FDir.File("empty.txt");
    const std::string used = FDir.File("used.txt");
    WriteWholeFile(empty, "");
    WriteWholeFile(used, "old\r\n");
    WriteLogLine(empty, "x");
    WriteLogLine(used, "x");
    EXPECT_EQ(ReadWholeFile(empty), "\xEF\xBB\xBF"
                                    "25-03-09 14:03:07.250 - x\r\n");
    EXPECT_EQ(ReadWholeFile(used), "old\r\n25-03-09 14:03:07.250 - x\r\n");
}

TEST_F(WriteLogTest, ControlCharactersInAMessageCannotStartALine) {
    const std::string log = FDir.File("Ondrixlog.txt");
    WriteLogLine(log, "File write error: Cannot open /d/260101,1400,0,A\x1B[31m\r\nB,C.csv");
    // Control bytes are written as \x and two hex digits, so the CR LF inside the message cannot
    // end the line early.
    EXPECT_EQ(ReadFileLines(log), std::vector<std::string>{"25-03-09 14:03:07.250 - File write "
                                                           "error: Cannot open /d/260101,1400,0,"
                                                           "A\\x1B[31m\\x0D\\x0AB,C.csv"});
}

TEST_F(WriteLogTest, LinesThatCannotBeWrittenWaitForTheNextThatCan) {
    // The first two lines fail because the folder is missing. The third write, once the folder
    // exists, puts all three in order, each with the stamp from when it was logged: 07, 27 and 28
    // seconds.
    const std::string log = FDir.File("gone/Ondrixlog.txt"); // the folder is missing
    WriteLogLine(log, "File write error: no room");
    FClock.AdvanceMs(20000);
    WriteLogLine(log, "Bad data: f=120.000 Hz");
    std::filesystem::create_directory(FDir.File("gone"));
    FClock.AdvanceMs(1000);
    WriteLogLine(log, "Data files written again after 20 failures (400 waiting lines written, 0 "
                      "dropped).");
    EXPECT_EQ(ReadWholeFile(log), "\xEF\xBB\xBF"
                                  "25-03-09 14:03:07.250 - File write error: no room\r\n"
                                  "25-03-09 14:03:27.250 - Bad data: f=120.000 Hz\r\n"
                                  "25-03-09 14:03:28.250 - Data files written again after 20 "
                                  "failures (400 waiting lines written, 0 dropped).\r\n");
}

// Neither an empty path nor a missing folder raises an exception, so logging cannot break the
// caller.
TEST_F(WriteLogTest, FailuresAndEmptyPathsAreSilent) {
    EXPECT_NO_THROW(WriteLogLine("", "nothing"));
    EXPECT_NO_THROW(WriteLogLine(FDir.File("no/such/dir/log.txt"), "lost"));
}

} // namespace
