// The record file names the monitor writes and the statistics program reads.
#include "RecordFileNames.h"

#include <gtest/gtest.h>

namespace {

// The shared suffix is a 0 time code followed by the three names, joined by commas.
const std::string Suffix = RecordNameSuffix("Vavuvava", "Ondrix #1", "ACME");

TEST(RecordFileNamesTest, SuffixIsTimeCodeThenTheThreeNames) {
    EXPECT_EQ(Suffix, "0,Vavuvava,Ondrix #1,ACME");
    // Names are taken as they stand, commas and empty ones included.
    EXPECT_EQ(RecordNameSuffix("North, Yard", "Box/7", ""), "0,North, Yard,Box/7,");
}

// A name is the two-digit year, month and day, a comma, the hour with minutes always 00, then the
// suffix and ".csv". Minutes, seconds and milliseconds are dropped, and a year ending in 00 gives
// "00".
TEST(RecordFileNamesTest, HourlyNameFromDateAndHour) {
    const struct {
        TDateTimeFields Time;
        const char* Name;
    } cases[] = {
        {{2025, 3, 9, 14, 3, 7, 250}, "250309,1400,0,Vavuvava,Ondrix #1,ACME.csv"},
        {{2031, 12, 1, 0, 59, 59, 999}, "311201,0000,0,Vavuvava,Ondrix #1,ACME.csv"},
        {{2009, 1, 2, 23, 0, 0, 0}, "090102,2300,0,Vavuvava,Ondrix #1,ACME.csv"},
        {{2100, 10, 31, 9, 30, 0, 0}, "001031,0900,0,Vavuvava,Ondrix #1,ACME.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HourlyRecordName(c.Time, Suffix), c.Name) << c.Name;
}

// Day and hour are replaced by the first of the month at 0000. The given ending is appended
// straight after the suffix, so it carries its own leading comma.
TEST(RecordFileNamesTest, MonthlyNameIsTheFirstOfTheMonthAtMidnight) {
    EXPECT_EQ(MonthlyRecordName({2025, 3, 31, 23, 30, 0, 0}, Suffix, ",trigger.csv"),
              "250301,0000,0,Vavuvava,Ondrix #1,ACME,trigger.csv");
    EXPECT_EQ(MonthlyRecordName({2009, 11, 1, 0, 0, 0, 0}, Suffix, ",volt_change.csv"),
              "091101,0000,0,Vavuvava,Ondrix #1,ACME,volt_change.csv");
}

} // namespace
