/*
 * Checks two things. First, the 24 hourly CSV names of a day, built as yymmdd,hhmm followed by the
 * suffix. Second, that EventsBetween reads each month's trigger and volt_change files. It keeps
 * rows whose date falls in the range, drops rows that are broken or out of range, and keeps
 * everything after the fifth comma as the type.
 */
#include "RecordedFiles.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

const std::string Suffix = "0,Here,Dev,Co";

TEST(RecordedFiles, HourlyNamesFollowTheRecordConvention) {
    // The directory already ends with a separator, as TTempDir::Dir gives it.
    const auto files = HourlyFilesOfDay("/data/", Suffix, {2025, 3, 9});
    ASSERT_EQ(files.size(), 24u);
    EXPECT_EQ(files[0], "/data/250309,0000,0,Here,Dev,Co.csv");
    EXPECT_EQ(files[23], "/data/250309,2300,0,Here,Dev,Co.csv");
}

TEST(RecordedFiles, EventsOfTheRangeFromBothFilesOfEachMonth) {
    TTempDir dir;
    // Each month has one file, named for its first day. A range from 28 February to 1 March reads
    // both the February and March files.
    std::ofstream(dir.File("250201,0000," + Suffix + ",trigger.csv"))
        << "02/28/25,23:59:00,23:59:10,0.030,0.001,Over Freq\n"
        << "02/27/25,10:00:00,10:00:10,0.030,0.001,Too early\n";
    std::ofstream(dir.File("250301,0000," + Suffix + ",trigger.csv"))
        << "03/01/25,00:00:05,00:00:09,-0.041,-0.0083,Delta Trigger\r\n"
        << "broken\n"
        << "03/02/25,00:00:05,00:00:09,-0.041,-0.0083,Too late\n";
    std::ofstream(dir.File("250301,0000," + Suffix + ",volt_change.csv"))
        << "03/01/25,01:00:00,01:00:03,2.5,0.1,Volt Step,extra\n";
    const auto events = EventsBetween(dir.Dir(), Suffix, {2025, 2, 28}, {2025, 3, 1});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0][5], "Over Freq");
    EXPECT_EQ(events[1][5], "Delta Trigger");
    EXPECT_EQ(events[2][5], "Volt Step,extra");
}

} // namespace
