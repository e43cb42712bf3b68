#include "PendingWrites.h"

#include "Clock.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class PendingWritesTest : public ::testing::Test {
protected:
    void SetUp() override { SetClock(&FClock); }
    void TearDown() override { SetClock(nullptr); }

    // A file in a folder that does not exist until Unblock().
    std::string Blocked(const std::string& name) const { return FDir.Dir() + "later/" + name; }
    void Unblock() const { std::filesystem::create_directory(FDir.Dir() + "later"); }
    void Second() {
        FClock.AdvanceMs(TPendingWrites::RetryMs);
        FWrites.Retry();
    }

    TManualClock FClock{45000.0};
    TTempDir FDir;
    std::vector<std::string> FReports;
    std::size_t FShownWaiting = 0;
    int64_t FShownDropped = 0;
    TPendingWrites FWrites{[this](const std::string& m) { FReports.push_back(m); },
                           [this](std::size_t waiting, int64_t dropped) {
                               FShownWaiting = waiting;
                               FShownDropped = dropped;
                           }};
};

TEST_F(PendingWritesTest, LinesWaitInOrderAndReachTheirFilesWhenWritingWorksAgain) {
    FWrites.SetCapacity(100);
    const std::string hour13 = Blocked("13.csv"), hour14 = Blocked("14.csv");
    FWrites.Append(hour13, "13:59:59.900,60.000,0.000,0.0000");
    FWrites.Append(hour14, "14:00:00.066,60.001,0.000,0.0000");
    Second(); // still no folder: a second failure, not reported on its own
    FWrites.Keep(hour14, "03/09/25,13:59:58,14:00:00,0.021,0.0011,Delta +");
    FWrites.Append(hour14, "14:00:00.233,60.002,0.000,0.0000");
    EXPECT_EQ(FWrites.Waiting(), 4u);
    EXPECT_EQ(FShownWaiting, 4u);
    ASSERT_EQ(FReports.size(), 1u);
    EXPECT_EQ(FReports[0].rfind("File write error: Cannot open " + hour13 + ": ", 0), 0u)
        << FReports[0];

    Unblock();
    FWrites.Append(hour14, "14:00:00.400,60.003,0.000,0.0000"); // within the second: waits
    EXPECT_EQ(FWrites.Waiting(), 5u);
    Second();
    EXPECT_EQ(FWrites.Waiting(), 0u);
    EXPECT_EQ(FShownWaiting, 0u);
    EXPECT_EQ(ReadWholeFile(hour13), "\xEF\xBB\xBF"
                                     "13:59:59.900,60.000,0.000,0.0000\r\n");
    EXPECT_EQ(ReadWholeFile(hour14), "\xEF\xBB\xBF"
                                     "14:00:00.066,60.001,0.000,0.0000\r\n"
                                     "03/09/25,13:59:58,14:00:00,0.021,0.0011,Delta +\r\n"
                                     "14:00:00.233,60.002,0.000,0.0000\r\n"
                                     "14:00:00.400,60.003,0.000,0.0000\r\n");
    ASSERT_EQ(FReports.size(), 2u);
    EXPECT_EQ(FReports[1], "Data files written again after 2 failures (5 waiting lines written, "
                           "0 dropped).");
    // From now on lines go straight to their file again.
    FWrites.Append(hour14, "14:00:00.566,60.004,0.000,0.0000");
    EXPECT_EQ(ReadFileLines(hour14).size(), 5u);
    EXPECT_EQ(FReports.size(), 2u);
}

TEST_F(PendingWritesTest, BeyondTheCapacityTheOldestAreDroppedAndCounted) {
    FWrites.SetCapacity(3);
    const std::string file = Blocked("h.csv");
    for (int i = 1; i <= 5; ++i)
        FWrites.Append(file, "line " + std::to_string(i));
    EXPECT_EQ(FWrites.Waiting(), 3u);
    EXPECT_EQ(FWrites.Dropped(), 2);
    EXPECT_EQ(FShownDropped, 2);
    FWrites.SetCapacity(2); // a slower rate: a smaller hour
    EXPECT_EQ(FWrites.Dropped(), 3);
    Unblock();
    Second();
    EXPECT_EQ(ReadFileLines(file), (std::vector<std::string>{"line 4", "line 5"}));
    EXPECT_EQ(FReports.back(), "Data files written again after 1 failure (2 waiting lines "
                               "written, 3 dropped).");
}

TEST_F(PendingWritesTest, ManyDropsFromOneLongRunKeepTheRestIntact) {
    FWrites.SetCapacity(1000);
    const std::string file = Blocked("h.csv");
    for (int i = 0; i < 200000; ++i)
        FWrites.Append(file, std::to_string(i) + ",60.000,0.000,0.0000");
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
    const std::string record = Blocked("trigger.csv"), hour = FDir.File("hour.csv");
    FWrites.Keep(record, "record");
    FWrites.Append(hour, "reading 1"); // waits behind the record, then goes on its own
    Second();
    EXPECT_EQ(ReadFileLines(hour), std::vector<std::string>{"reading 1"});
    EXPECT_EQ(FWrites.Waiting(), 1u);
    ASSERT_EQ(FReports.size(), 1u);
    EXPECT_NE(FReports[0].find(record), std::string::npos);
}

TEST_F(PendingWritesTest, RepeatedFailuresAreSummarisedOnceAMinute) {
    FWrites.SetCapacity(1000);
    const std::string file = Blocked("h.csv");
    FWrites.Append(file, "first");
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
