/*
 * Checks the day-count date encoding, its round trips through fields and Unix milliseconds, and
 * how FormatDateTime handles picture letters, separators and millisecond rounding.
 */
#include "DateTimeFormat.h"
#include "DateTime.h"
#include "FormatSettings.h"

#include <gtest/gtest.h>

namespace {

TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
    return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

TEST(DateTime, CountsDaysFrom30December1899) {
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncodeDate(2025, 3, 9), 45725.0);
    // 2024 is a leap year, so 28 February to 1 March spans two days.
    EXPECT_DOUBLE_EQ(EncodeDate(2024, 3, 1) - EncodeDate(2024, 2, 28), 2.0); // leap day
}

TEST(DateTime, DecodesWhatItEncodes) {
    const TDateTimeFields in{2025, 12, 31, 23, 59, 59, 999};
    const TDateTimeFields out = DecodeDateTime(EncodeDateTime(in));
    EXPECT_EQ(out.Year, 2025);
    EXPECT_EQ(out.Month, 12);
    EXPECT_EQ(out.Day, 31);
    EXPECT_EQ(out.Hour, 23);
    EXPECT_EQ(out.Minute, 59);
    EXPECT_EQ(out.Second, 59);
    EXPECT_EQ(out.Millisecond, 999);
}

TEST(DateTime, ConvertsUnixTime) {
    // The Unix epoch falls on serial day 25569 under this count, with no fraction of a day.
    EXPECT_DOUBLE_EQ(UnixMsToDateTime(0), 25569.0);
    const TDateTime t = At(2025, 3, 9, 14, 3, 7, 250);
    // Exact equality is expected: going through milliseconds must not drift the value.
    EXPECT_EQ(UnixMsToDateTime(DateTimeToUnixMs(t)), t);
}

TEST(FormatDateTime, FormatsThePicturesInUse) {
    const TDateTime t = At(2025, 3, 9, 14, 3, 7, 250);
    struct {
        const char* Picture;
        const char* Expected;
    } cases[] = {
        {"YY-MM-dd hh:nn:ss.zzz", "25-03-09 14:03:07.250"},
        {"hh:nn:ss.zzz", "14:03:07.250"},
        {"mm/dd/yy", "03/09/25"},
        {"yymmdd", "250309"},
        {"hh", "14"},
        {"yyyy-mm-dd", "2025-03-09"},
        {"h:n:s", "14:3:7"},
        {"\"at\" hh", "at 14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.Picture, t, MachineFormat()), c.Expected) << c.Picture;
}

TEST(FormatDateTime, UsesTheGivenSeparators) {
    TFormatSettings fs;
    fs.TimeSeparator = ".";
    fs.DateSeparator = "-";
    const TDateTime t = At(2025, 3, 9, 1, 2, 3, 4);
    // Every ':' in the picture takes the given time separator, while the literal '.' before zzz
    // stays a dot.
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", t, fs), "01.02.03.004");
    // Every '/' takes the date separator, here '-'.
    EXPECT_EQ(FormatDateTime("mm/dd/yy", t, fs), "03-09-25");
}

TEST(FormatDateTime, RoundsToTheNearestMillisecond) {
    // A time a hair before midnight must not print as 24:00 or as 23:59:59.1000.
    const TDateTime t = EncodeDate(2025, 1, 1) - 0.0000001 / 86400.0;
    EXPECT_EQ(FormatDateTime("yymmdd hh:nn:ss.zzz", t, MachineFormat()), "250101 00:00:00.000");
}

} // namespace
