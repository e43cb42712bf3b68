// A time range read back from hourly files in a temporary folder: UTC and local-time
// files, a range across midnight and a month's end, missing hours, torn and foreign lines.
#include "BackfillFiles.h"
#include "DateTime.h"
#include "RecordFileNames.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* Suffix = "0,Vavuvava,Ondrix #1,ACME";
constexpr int64_t Hour = 3600000;

int64_t Ms(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0) {
    return DateTimeToUnixMs(EncodeDateTime({year, month, day, hour, minute, second, ms}));
}

using TLines = std::vector<std::pair<int64_t, std::string>>;

class BackfillFiles : public ::testing::Test {
protected:
    std::string HourFile(int year, int month, int day, int hour) const {
        return FDir.Dir() + HourlyRecordName({year, month, day, hour, 0, 0, 0}, Suffix);
    }
    // The monitor's way: a byte-order mark, CR LF after each line.
    void Write(int year, int month, int day, int hour, const std::vector<std::string>& lines,
               const std::string& unfinished = "") const {
        std::string text = "\xEF\xBB\xBF";
        for (const std::string& line : lines)
            text += line + "\r\n";
        WriteWholeFile(HourFile(year, month, day, hour), text + unfinished);
    }
    TLines Read(int64_t from, int64_t to, bool useUTC = true,
                std::optional<int64_t> fixedOffset = std::nullopt) {
        TBackfillSource source{FDir.Dir(), Suffix, useUTC, TLocalZone(fixedOffset)};
        TLines lines;
        FOccurrences.clear();
        FProblems = ReadBackfillRange(
            source, from, to, [&](int64_t utcMs, std::string_view line, uint32_t occurrence) {
                lines.emplace_back(utcMs, std::string(line));
                FOccurrences.push_back(occurrence);
                return true;
            });
        return lines;
    }
    // Around the end of January 2026, in UTC: hour 01 of 1 February is missing.
    void WriteMonthEnd() const {
        Write(2026, 1, 31, 23,
              {"23:59:59.900,59.998,120.3,-0.004,0.0012", "23:59:59.999,60.001,0.002,-0.0003"});
        Write(2026, 2, 1, 0,
              {"00:00:00.050,60.002,0.001,0.0000", "not a data line", "",
               "00:00:01.000,60.000,0.000,0.0001"},
              "00:00:01.167,60.0"); // the monitor was writing it
        Write(2026, 2, 1, 2, {"02:00:00.000,59.990,119.9,0.010,-0.0020"});
    }
    TTempDir FDir;
    std::vector<std::string> FProblems;
    std::vector<uint32_t> FOccurrences; // of the lines Read gave, in their order
};

} // namespace

TEST_F(BackfillFiles, ARangeAcrossMidnightAndTheMonthsEndGivesItsLinesInOrder) {
    WriteMonthEnd();
    const TLines lines = Read(Ms(2026, 1, 31, 23, 59, 59, 950), Ms(2026, 2, 1, 3, 0));
    EXPECT_EQ(lines, (TLines{
                         {Ms(2026, 1, 31, 23, 59, 59, 999), "23:59:59.999,60.001,0.002,-0.0003"},
                         {Ms(2026, 2, 1, 0, 0, 0, 50), "00:00:00.050,60.002,0.001,0.0000"},
                         {Ms(2026, 2, 1, 0, 0, 1, 0), "00:00:01.000,60.000,0.000,0.0001"},
                         {Ms(2026, 2, 1, 2, 0), "02:00:00.000,59.990,119.9,0.010,-0.0020"},
                     }));
    EXPECT_TRUE(FProblems.empty());
}

TEST_F(BackfillFiles, TheRangeIsHalfOpen) {
    WriteMonthEnd();
    struct TCase {
        int64_t From, To;
        std::size_t Count;
    } cases[] = {
        {Ms(2026, 1, 31, 23, 59, 59, 900), Ms(2026, 1, 31, 23, 59, 59, 999), 1},
        {Ms(2026, 1, 31, 23, 59, 59, 900), Ms(2026, 2, 1, 0, 0, 0, 51), 3},
        {Ms(2026, 2, 1, 0, 0, 1, 1), Ms(2026, 2, 1, 2, 0), 0}, // a missing hour: nothing
        {Ms(2026, 2, 1, 2, 0), Ms(2026, 2, 1, 2, 0, 0, 1), 1},
        {Ms(2026, 1, 1, 0, 0), Ms(2026, 1, 8, 0, 0), 0}, // no files at all
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Read(c.From, c.To).size(), c.Count) << c.From << ".." << c.To;
}

TEST_F(BackfillFiles, LocalTimeFilesAreNamedAndStampedInLocalTime) {
    // Two hours ahead of UTC: the local file of 1 February 01:00 holds 31 January 23:00 UTC.
    Write(2026, 2, 1, 1, {"01:00:00.000,60.000,0.000,0.0000", "01:59:59.999,60.001,0.001,0.0001"});
    Write(2026, 2, 1, 2, {"02:00:00.000,60.002,0.002,0.0002"});
    const TLines lines =
        Read(Ms(2026, 1, 31, 23, 30), Ms(2026, 2, 1, 1, 0), /*useUTC*/ false, 2 * Hour);
    EXPECT_EQ(lines, (TLines{{Ms(2026, 1, 31, 23, 59, 59, 999), "01:59:59.999,60.001,0.001,0.0001"},
                             {Ms(2026, 2, 1, 0, 0), "02:00:00.000,60.002,0.002,0.0002"}}));
    // The same files read as UTC are other hours altogether.
    EXPECT_TRUE(Read(Ms(2026, 1, 31, 23, 30), Ms(2026, 2, 1, 1, 0)).empty());
}

// In a zone with summer time the autumn hour comes twice into one file; the times that go
// back within it are the second pass, an hour later in UTC.
TEST_F(BackfillFiles, TheRepeatedAutumnHourKeepsBothPassesApart) {
    const char* saved = std::getenv("TZ");
    const std::optional<std::string> tz = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    Write(2026, 10, 25, 2,
          {"02:10:00.000,60.000,0.000,0.0000", "02:50:00.000,60.001,0.000,0.0000",
           "02:10:00.000,60.002,0.000,0.0000", "02:50:00.000,60.003,0.000,0.0000"});
    Write(2026, 10, 25, 3, {"03:00:00.000,60.004,0.000,0.0000"});
    const TLines lines = Read(Ms(2026, 10, 25, 0, 0), Ms(2026, 10, 25, 3, 0), false);
    if (tz)
        setenv("TZ", tz->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(lines, (TLines{{Ms(2026, 10, 25, 0, 10), "02:10:00.000,60.000,0.000,0.0000"},
                             {Ms(2026, 10, 25, 0, 50), "02:50:00.000,60.001,0.000,0.0000"},
                             {Ms(2026, 10, 25, 1, 10), "02:10:00.000,60.002,0.000,0.0000"},
                             {Ms(2026, 10, 25, 1, 50), "02:50:00.000,60.003,0.000,0.0000"},
                             {Ms(2026, 10, 25, 2, 0), "03:00:00.000,60.004,0.000,0.0000"}}));
    // Counted by the stamps the file holds, as the monitor counted them when it wrote them.
    EXPECT_EQ(FOccurrences, (std::vector<uint32_t>{0, 0, 1, 1, 0}));
}

TEST_F(BackfillFiles, RepeatedStampsGetTheirOccurrenceInTheWholeFile) {
    Write(2026, 3, 2, 10,
          {"10:00:00.100,50.000,0.000,0.0000", "10:00:00.100,50.001,0.000,0.0000",
           "10:00:01.000,50.002,0.000,0.0000", "10:00:00.100,50.003,0.000,0.0000",
           "10:00:01.000,50.004,0.000,0.0000", "10:00:02.000,50.005,0.000,0.0000"});
    Write(2026, 3, 2, 11, {"11:00:00.100,50.006,0.000,0.0000"});
    const struct {
        int64_t From, To;
        std::vector<uint32_t> Occurrences;
    } cases[] = {
        {Ms(2026, 3, 2, 10, 0), Ms(2026, 3, 2, 12, 0), {0, 1, 0, 2, 1, 0, 0}},
        // Lines before the range still count for those in it.
        {Ms(2026, 3, 2, 10, 0, 1), Ms(2026, 3, 2, 12, 0), {0, 1, 0, 0}},
        {Ms(2026, 3, 2, 10, 0, 0, 100), Ms(2026, 3, 2, 10, 0, 0, 101), {0, 1, 2}},
    };
    for (const auto& c : cases) {
        Read(c.From, c.To);
        EXPECT_EQ(FOccurrences, c.Occurrences) << c.From;
    }
}

TEST_F(BackfillFiles, AnUnreadableHourIsReportedAndTheOthersAreStillRead) {
    WriteMonthEnd();
    ASSERT_EQ(::mkfifo(HourFile(2026, 2, 1, 1).c_str(), 0600), 0);
    const TLines lines = Read(Ms(2026, 2, 1, 0, 0), Ms(2026, 2, 1, 3, 0));
    EXPECT_EQ(lines.size(), 3u);
    ASSERT_EQ(FProblems.size(), 1u);
    EXPECT_NE(FProblems[0].find(HourFile(2026, 2, 1, 1)), std::string::npos) << FProblems[0];
    EXPECT_NE(FProblems[0].find("FIFO"), std::string::npos) << FProblems[0];
}

TEST_F(BackfillFiles, TheSinkCanStopTheReading) {
    WriteMonthEnd();
    TBackfillSource source{FDir.Dir(), Suffix, true, TLocalZone(std::nullopt)};
    int taken = 0;
    ReadBackfillRange(source, Ms(2026, 1, 31, 0, 0), Ms(2026, 2, 2, 0, 0),
                      [&](int64_t, std::string_view, uint32_t) { return ++taken < 2; });
    EXPECT_EQ(taken, 2);
}
