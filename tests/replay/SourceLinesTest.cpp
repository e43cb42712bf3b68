/*
 * Tests the parsers that replay sources rely on. Hourly lines are timed within a given day, CSV
 * lines carry full UTC timestamps, playback lines hold a bare frequency, and hourly file names
 * give a day and an hour. Each parser returns false on a line or name it refuses.
 */
#include "SourceLines.h"

#include "DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Milliseconds of 2025-03-09 in the encoding the parsers return; the time of an hourly line is
// added to this value.
const int64_t Day = std::llround(EncodeDate(2025, 3, 9) * MsPerDay);
constexpr int64_t Hour = 3600000;
} // namespace

TEST(SourceLinesTest, HourlyLinesWithAndWithoutVoltage) {
    TReplayReading r;
    ASSERT_TRUE(ParseHourlyLine("13:59:00.167,59.987,0.004,0.0012", Day, r));
    EXPECT_EQ(r.TimeMs, Day + 13 * Hour + 59 * 60000 + 167);
    EXPECT_FLOAT_EQ(r.Freq, 59.987f);
    EXPECT_EQ(r.Volt, 0); // four columns: time, f, D, R

    // With five columns the second one is voltage, here 121.4, and the time is one second after
    // midnight.
    ASSERT_TRUE(ParseHourlyLine("00:00:01.000,60.001,121.4,-0.002,0.0000", Day, r));
    EXPECT_EQ(r.TimeMs, Day + 1000);
    EXPECT_FLOAT_EQ(r.Volt, 121.4f);
}

TEST(SourceLinesTest, HourlyLinesThatAreRefused) {
    TReplayReading r;
    // Refused in turn: an empty line, a time alone, seconds without milliseconds, hour 24, minute
    // 60, a non-numeric frequency, too few columns, a letter in the hour and a zero frequency.
    for (const char* line :
         {"", "13:59:00.167", "13:59:00,59.987,0,0", "24:00:00.000,60,0,0", "13:60:00.000,60,0,0",
          "13:59:00.167,abc,0.0,0.0", "13:59:00.167,59.987", "1x:59:00.167,59.987,0,0",
          "13:59:00.167,0,0.0,0.0"})
        EXPECT_FALSE(ParseHourlyLine(line, Day, r)) << line;
}

TEST(SourceLinesTest, CsvTimesInTheirUsualForms) {
    // The expected time is 10:33:12 of that day. Fractions round to the nearest millisecond, so
    // .0004 adds nothing and .9996 carries over to +1000. Spaces around fields, a space in place
    // of "T" and a +00:00 offset are all accepted.
    const int64_t t = Day + 10 * Hour + 33 * 60000 + 12000;
    const struct {
        const char* Line;
        int64_t Ms;
    } cases[] = {
        {"2025-03-09T10:33:12Z,49.987", t},
        {"2025-03-09 10:33:12,49.987", t},
        {"2025-03-09T10:33:12.25+00:00, 49.987 ", t + 250},
        {"2025-03-09T10:33:12.0004Z,49.987", t},
        {" 2025-03-09T10:33:12.9996Z ,49.987", t + 1000},
    };
    for (const auto& c : cases) {
        TReplayReading r;
        ASSERT_TRUE(ParseCsvLine(c.Line, r)) << c.Line;
        EXPECT_EQ(r.TimeMs, c.Ms) << c.Line;
        EXPECT_FLOAT_EQ(r.Freq, 49.987f);
        EXPECT_EQ(r.Volt, 0);
    }
}

TEST(SourceLinesTest, CsvLinesThatAreRefused) {
    TReplayReading r;
    // Only UTC is accepted, so +01:00 is refused. Feb 30 is refused as a date, a time must have
    // seconds, and a dot must be followed by digits.
    for (const char* line :
         {"time,frequency", "2025-03-09T10:33:12+01:00,50", "2025-02-30T10:33:12Z,50",
          "2025-03-09T10:33Z,50", "2025-03-09T10:33:12Z", "2025-03-09T10:33:12Z,fifty",
          "2025-03-09T10:33:12.Z,50"})
        EXPECT_FALSE(ParseCsvLine(line, r)) << line;
}

TEST(SourceLinesTest, PlaybackLinesAsTheMonitorPlaysThem) {
    float f = 0;
    ASSERT_TRUE(ParsePlaybackLine("59.9876", f));
    EXPECT_FLOAT_EQ(f, 59.9876f);
    ASSERT_TRUE(ParsePlaybackLine(" 60 ", f));
    // Zero and nan are refused like text, and a comma means the line is not one single number.
    for (const char* line : {"", "abc", "0", "60,1", "nan"})
        EXPECT_FALSE(ParsePlaybackLine(line, f)) << line;
}

TEST(SourceLinesTest, HourlyFileNamesGiveDayAndHour) {
    int64_t dayMs = 0;
    int hour = 0;
    // The first field is YYMMDD and the second is HHMM in whole hours; the rest of the name does
    // not affect the day or the hour.
    ASSERT_TRUE(ParseHourlyFileName("250309,1300,0,Vavuvava,Ondrix #1,ACME.csv", dayMs, hour));
    EXPECT_EQ(dayMs, Day);
    EXPECT_EQ(hour, 13);
    // Refused: minutes 30, February 30, no comma after the date, hour 24, and a name that ends
    // after the time.
    for (const char* name : {"250309,1330,0,x.csv", "250230,1300,0,x.csv", "2503091300,0,x.csv",
                             "250309,2400,0,x.csv", "250309,1300"})
        EXPECT_FALSE(ParseHourlyFileName(name, dayMs, hour)) << name;
}
