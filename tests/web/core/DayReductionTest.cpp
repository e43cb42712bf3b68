/*
 * Tests ReduceDay over the 24 hourly CSV names of a day and a span of seconds within it. When
 * there are at most two readings per column, it returns each reading in time order (Raw).
 * Otherwise it returns each column's count and the minimum and maximum of frequency and voltage.
 * Hours with no file are skipped quietly; a file that cannot be read is named in Problems. DayJson
 * turns the result into JSON, and LineSeconds reads the time of day at the start of a line.
 */
#include "DayReduction.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// 24 file names in dir; hours listed in lines get those lines.
std::vector<std::string> DayFiles(const TTempDir& dir,
                                  const std::vector<std::pair<int, std::string>>& hours) {
    // Every hour gets a name, but only the hours listed are written, so the other files do not
    // exist, as for hours with no recording.
    std::vector<std::string> files;
    for (int h = 0; h < 24; ++h)
        files.push_back(dir.File("hour" + std::to_string(h) + ".csv"));
    for (const auto& [h, text] : hours)
        std::ofstream(files[h], std::ios::binary) << text;
    return files;
}

std::string Line(int h, int m, int s, int ms, double f, double v) {
    char text[96];
    // A line holds the time, frequency to three decimals, voltage to one decimal, and two fixed
    // fields after them.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d,%.3f,%.1f,0.001,0.0001\n", h, m, s, ms, f,
                  v);
    return text;
}

TEST(DayReduction, MinAndMaxPerColumnOverTheFilesOfTheRange) {
    TTempDir dir;
    // Hour 1: four readings in the first half hour, two in the second.
    std::string hour1 = Line(1, 0, 0, 0, 60.010, 120.0) + Line(1, 10, 0, 0, 59.990, 118.5) +
                        Line(1, 20, 0, 0, 60.020, 121.0) + Line(1, 29, 59, 999, 60.000, 119.0) +
                        Line(1, 30, 0, 0, 59.950, 117.0) + Line(1, 59, 59, 0, 59.970, 116.0);
    // Hour 3 lies outside the range and is never counted.
    const auto files = DayFiles(dir, {{1, hour1}, {3, Line(3, 0, 0, 0, 50.0, 100.0)}});
    // The span 3600 to 7200 is hour 1, and 2 columns make 1800 s each. So 01:29:59.999 falls in
    // column 0 and 01:30:00 falls in column 1.
    const TDayReduction day = ReduceDay(files, 3600, 7200, 2);
    // Six readings is more than 2 × 2 columns, so the result is reduced.
    ASSERT_FALSE(day.Raw);
    EXPECT_EQ(day.Readings, 6);
    ASSERT_EQ(day.Filled.size(), 2u);
    EXPECT_EQ(day.Filled[0].Count, 4);
    EXPECT_DOUBLE_EQ(day.Filled[0].FreqMin, 59.990);
    EXPECT_DOUBLE_EQ(day.Filled[0].FreqMax, 60.020);
    EXPECT_DOUBLE_EQ(day.Filled[0].VoltMin, 118.5);
    EXPECT_DOUBLE_EQ(day.Filled[0].VoltMax, 121.0);
    EXPECT_EQ(day.Filled[1].Index, 1);
    EXPECT_DOUBLE_EQ(day.Filled[1].FreqMin, 59.950);
    EXPECT_DOUBLE_EQ(day.Filled[1].VoltMax, 117.0);
    // Hours lists only hours with readings in the span, so hour 3 is left out even though its file
    // exists.
    EXPECT_EQ(day.Hours, (std::vector<int32_t>{1}));
}

TEST(DayReduction, FewReadingsComeRawInTimeOrderWithoutVoltageAsNull) {
    TTempDir dir;
    const auto files =
        DayFiles(dir, {{2, "02:00:01.500,60.001,0.002,0.0003\n" + Line(2, 0, 3, 0, 60.003, 120.5) +
                               "garbage line\n02:00:02.000,0.000,120,0,0\n"}});
    const TDayReduction day = ReduceDay(files, 7200, 7300, 100);
    ASSERT_TRUE(day.Raw);
    ASSERT_EQ(day.Points.size(), 2u);
    // 02:00:01.500 is 2 * 3600 + 1.5 = 7201.5 s.
    EXPECT_DOUBLE_EQ(day.Points[0].Seconds, 7201.5);
    EXPECT_EQ(day.Points[0].Volt, 0);
    EXPECT_DOUBLE_EQ(day.Points[1].Volt, 120.5);
    const std::string json = DayJson(day);
    EXPECT_NE(json.find("\"raw\": true"), std::string::npos);
    EXPECT_NE(json.find("\"f\": [60.001,60.003]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"v\": [null,120.5]"), std::string::npos) << json;
}

TEST(DayReduction, ADayWithoutFilesIsEmptyNotAnError) {
    TTempDir dir;
    // None of the 24 files exists, and with 2000 columns nothing would be reduced anyway.
    const TDayReduction day = ReduceDay(DayFiles(dir, {}), 0, 86400, 2000);
    EXPECT_EQ(day.Readings, 0);
    EXPECT_TRUE(day.Hours.empty());
    EXPECT_TRUE(day.Problems.empty());
    EXPECT_NE(DayJson(day).find("\"readings\": 0"), std::string::npos);
}

TEST(DayReduction, AFileThatCannotBeReadIsNamedAndTheRestStillCounts) {
    TTempDir dir;
    auto files = DayFiles(dir, {{0, Line(0, 0, 1, 0, 60.0, 120.0)}});
    // Opening a directory as a file fails, so hour 1 becomes a problem while hour 0's reading is
    // still counted.
    std::filesystem::create_directory(files[1]); // a directory in a file's place
    const TDayReduction day = ReduceDay(files, 0, 86400, 10);
    EXPECT_EQ(day.Readings, 1);
    ASSERT_EQ(day.Problems.size(), 1u);
    EXPECT_NE(day.Problems[0].find(files[1]), std::string::npos);
}

TEST(LineSeconds, ReadsTheTimeOfDayAndRefusesOthers) {
    double s = 0;
    EXPECT_TRUE(LineSeconds("23:59:59.999,60", s));
    // 23 * 3600 + 59 * 60 + 59.999 = 86399.999. Hour 24, minute 60 and a cut-off seconds field are
    // all refused.
    EXPECT_DOUBLE_EQ(s, 86399.999);
    EXPECT_FALSE(LineSeconds("24:00:00.000,60", s));
    EXPECT_FALSE(LineSeconds("12:60:00.000,60", s));
    EXPECT_FALSE(LineSeconds("12:00:0", s));
}

} // namespace

namespace {

TEST(DayReduction, HoursReadSideBySideMergeIntoOneAnswer) {
    TTempDir dir;
    const auto files =
        DayFiles(dir, {{1, Line(1, 59, 59, 0, 60.001, 120.0)},
                       {2, Line(2, 0, 0, 0, 60.002, 121.0) + Line(2, 0, 1, 0, 60.003, 0.0)}});
    // Few enough to come raw: all three, in time order, across the two files.
    TDayReduction day = ReduceDay(files, 0, 86400, 2);
    ASSERT_TRUE(day.Raw);
    ASSERT_EQ(day.Points.size(), 3u);
    EXPECT_DOUBLE_EQ(day.Points[0].Freq, 60.001);
    EXPECT_DOUBLE_EQ(day.Points[2].Freq, 60.003);
    EXPECT_EQ(day.Hours, (std::vector<int32_t>{1, 2}));
    // One column: more readings than two per column, so min/max over both files.
    day = ReduceDay(files, 0, 86400, 1);
    ASSERT_FALSE(day.Raw);
    ASSERT_EQ(day.Filled.size(), 1u);
    EXPECT_EQ(day.Filled[0].Count, 3);
    EXPECT_DOUBLE_EQ(day.Filled[0].FreqMin, 60.001);
    EXPECT_DOUBLE_EQ(day.Filled[0].FreqMax, 60.003);
    EXPECT_DOUBLE_EQ(day.Filled[0].VoltMin, 120.0); // the reading without voltage is left out
    EXPECT_DOUBLE_EQ(day.Filled[0].VoltMax, 121.0);
}

} // namespace
