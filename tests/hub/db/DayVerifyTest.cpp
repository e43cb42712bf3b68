/*
 * Tests the comparison of a site's day of hourly monitor files with the readings stored for it.
 * CompareDayLines merges two time-ordered line lists into differences, and ParseUtcDay accepts
 * only real calendar days. VerifyDay reads the day's files from a folder, loads the site's stored
 * rows for that UTC day and compares them, and FormatVerifyReport turns the result into text. The
 * fixture creates a fresh database with the hub schema and a temporary folder. Readings go in
 * through TPgHubStore and must be flushed before VerifyDay can see them.
 */
#include "DayVerify.h"
#include "GeneratedDay.h"
#include "HubSchema.h"
#include "PgHubStore.h"
#include "PgTestDatabase.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>

namespace {

const THubTimeMs Dec14 = ParseUtcDay("2026-12-14");
constexpr THubTimeMs HourMs = 3600000;

using K = TDifferenceKind;

TEST(CompareDayLines, EveryDifferenceInTimeOrder) {
    // Lines are given as time and text, plus an occurrence in the later cases. Each difference
    // carries the time, the kind, the file text, the database text and, where given, the
    // occurrence.
    const struct {
        const char* Name;
        std::vector<TDayLine> Files;
        std::vector<TDayLine> Database;
        std::vector<TDayDifference> Expected;
    } cases[] = {
        {"equal", {{1, "a"}, {2, "b"}}, {{1, "a"}, {2, "b"}}, {}},
        {"both empty", {}, {}, {}},
        {"missing in the database",
         {{1, "a"}, {2, "b"}, {3, "c"}},
         {{2, "b"}},
         {{1, K::MissingInDatabase, "a", ""}, {3, K::MissingInDatabase, "c", ""}}},
        {"not in the files",
         {{2, "b"}},
         {{1, "a"}, {2, "b"}, {3, "c"}},
         {{1, K::NotInFiles, "", "a"}, {3, K::NotInFiles, "", "c"}}},
        {"differs", {{1, "a"}, {2, "b"}}, {{1, "a"}, {2, "B"}}, {{2, K::Differs, "b", "B"}}},
        {"mixed",
         {{1, "a"}, {3, "c"}, {4, "d"}},
         {{2, "b"}, {3, "C"}, {5, "e"}},
         {{1, K::MissingInDatabase, "a", ""},
          {2, K::NotInFiles, "", "b"},
          {3, K::Differs, "c", "C"},
          {4, K::MissingInDatabase, "d", ""},
          {5, K::NotInFiles, "", "e"}}},
        {"a time twice in the files, both stored",
         {{1, "x", 0}, {1, "a", 1}, {2, "b"}},
         {{1, "x", 0}, {1, "a", 1}, {2, "b"}},
         {}},
        {"a time twice in the files, its repeat missing",
         {{1, "x", 0}, {1, "a", 1}, {2, "b"}},
         {{1, "x", 0}, {2, "b"}},
         {{1, K::MissingInDatabase, "a", "", 1}}},
        {"a time twice in the files, its first missing",
         {{1, "x", 0}, {1, "a", 1}},
         {{1, "a", 1}},
         {{1, K::MissingInDatabase, "x", "", 0}}},
        {"the same text under another occurrence is no match",
         {{1, "x", 0}, {1, "x", 1}},
         {{1, "x", 0}, {1, "x", 2}},
         {{1, K::MissingInDatabase, "x", "", 1}, {1, K::NotInFiles, "", "x", 2}}},
        {"a repeat that differs",
         {{1, "x", 0}, {1, "y", 1}},
         {{1, "x", 0}, {1, "Y", 1}},
         {{1, K::Differs, "y", "Y", 1}}},
    };
    // A line matches only one with the same time and the same occurrence, so the same text under
    // another occurrence counts as one missing line and one extra line.
    for (const auto& c : cases)
        EXPECT_EQ(CompareDayLines(c.Files, c.Database), c.Expected) << c.Name;
}

TEST(ParseUtcDay, OnlyCalendarDays) {
    // The result is milliseconds, so a leap day must lie exactly one day after the day before it.
    // Each bad text, whether unpadded, wrongly separated, out of range or not a real day, throws
    // invalid_argument.
    EXPECT_EQ(ParseUtcDay("2026-12-14"), 1797206400000);
    EXPECT_EQ(ParseUtcDay("2028-02-29") - ParseUtcDay("2028-02-28"), 86400000);
    for (const char* bad :
         {"2026-12-1", "2026/12/14", "2026-13-01", "2027-02-29", "", "x026-12-14"})
        EXPECT_THROW(ParseUtcDay(bad), std::invalid_argument) << bad;
}

class DayVerifyTest : public ::testing::Test {
protected:
    // FDb is declared first, so the database exists before FConn and FStore connect to it. The
    // schema is created before any test writes.
    DayVerifyTest() : FConn(FDb.ConnectionString()), FStore(FDb.ConnectionString()) {
        InitHubSchema(FConn);
    }

    void WriteHour(const std::string& name, const std::string& body) {
        // Every file starts with the same leading bytes before its lines, which VerifyDay's reader
        // must skip for the lines to compare equal.
        WriteWholeFile(FFolder.File(name), "\xEF\xBB\xBF" + body);
    }

    TPgTestDatabase FDb;
    pqxx::connection FConn;
    TPgHubStore FStore;
    TTempDir FFolder;
};

TEST_F(DayVerifyTest, FindsEveryDifferenceBetweenFilesAndDatabase) {
    // A line with five fields has a voltage and one with four has none. The garbage line and the
    // torn last line are not counted, as the report's 4 readings from 2 files show.
    WriteHour("261214,0000,0,Vavuvava,Ondrix #1,ACME.csv",
              "00:00:00.167,60.010,230.0,-0.004,0.0012\r\n"
              "00:00:00.333,59.990,0.003,-0.0003\r\n"
              "garbage line\r\n"
              "00:00:00.500,60.000,230.5,0.000,0.0000\r\n"
              "00:00:00.6"); // torn: the monitor was still writing it
    WriteHour("261214,2300,0,Vavuvava,Ondrix #1,ACME.csv", "23:59:59.900,60.020,0.001,0.0001\r\n");
    // Another day and a file of another kind are no part of the day.
    WriteHour("261215,0000,0,Vavuvava,Ondrix #1,ACME.csv", "00:00:00.100,60.000,0.000,0.0000\r\n");
    // The next day's file and the file with another extension are left out of result.Files.
    WriteHour("261214,0000,0,Vavuvava,Ondrix #1,ACME.rec", "00:00:00.100,60.000,0.000,0.0000\r\n");

    // Texts are compared as stored, so a voltage of 230.50 in the database differs from 230.5 in
    // the file even though the numbers are equal.
    FStore.AddReadings("ondrix/a",
                       {
                           {Dec14 + 167, 1, "60.010", "230.0", "-0.004", "0.0012"},
                           // 00:00:00.333 missing
                           {Dec14 + 500, 3, "60.000", "230.50", "0.000", "0.0000"},
                           {Dec14 + 667, 4, "60.001", "", "0.001", "0.0000"},
                           {Dec14 + 24 * HourMs - 100, 9, "60.020", "", "0.001", "0.0001"},
                           // the next day's reading is not compared
                           {Dec14 + 24 * HourMs + 100, 10, "60.5", "", "0", "0"},
                       });
    FStore.Flush();

    // Only rows inside the UTC day are loaded, so the reading 100 ms past its end is neither
    // counted nor compared.
    const TDayVerifyResult result = VerifyDay(FConn, "ondrix/a", "2026-12-14", FFolder.Dir());
    EXPECT_FALSE(result.Equal());
    EXPECT_EQ(result.Files,
              (std::vector<std::string>{"261214,0000,0,Vavuvava,Ondrix #1,ACME.csv",
                                        "261214,2300,0,Vavuvava,Ondrix #1,ACME.csv"}));
    // Differences come in time order. Each is printed as the time and its texts, leaving out the
    // voltage when it is empty.
    EXPECT_EQ(FormatVerifyReport(result),
              "Site ondrix/a, 2026-12-14 (UTC): 2 hourly files with 4 readings, 4 readings in "
              "the database.\n"
              "missing in the database: 00:00:00.333,59.990,0.003,-0.0003\n"
              "differs: file 00:00:00.500,60.000,230.5,0.000,0.0000  database "
              "00:00:00.500,60.000,230.50,0.000,0.0000\n"
              "not in the files:        00:00:00.667,60.001,0.001,0.0000\n"
              "3 differences.\n");

    // A site the database does not know throws THubStoreError, and a folder that does not exist
    // throws runtime_error.
    EXPECT_THROW(VerifyDay(FConn, "ondrix/nobody", "2026-12-14", FFolder.Dir()), THubStoreError);
    EXPECT_THROW(VerifyDay(FConn, "ondrix/a", "2026-12-14", FFolder.File("missing")),
                 std::runtime_error);
}

TEST_F(DayVerifyTest, EqualWhenTheDatabaseHoldsExactlyTheFilesLines) {
    // The third line ran into the remains of a torn one: the site sends it with the time it
    // starts with and the columns after its first comma.
    WriteHour("261214,1000,0,Site,Dev,Co.csv",
              "10:00:00.000,50.000,0.000,0.0000\r\n10:00:00.200,49.980,231.0,-0.020,-0.1000\r\n"
              "10:00:00.410:00:00.600,50.010,0.010,0.0500\r\n");
    // The third row takes the time at the start of the merged line, 410 ms, and the texts after
    // its first comma, so it equals that line.
    FStore.AddReadings("ondrix/b",
                       {{Dec14 + 10 * HourMs, 1, "50.000", "", "0.000", "0.0000"},
                        {Dec14 + 10 * HourMs + 200, 2, "49.980", "231.0", "-0.020", "-0.1000"},
                        {Dec14 + 10 * HourMs + 410, 3, "50.010", "", "0.010", "0.0500"}});
    FStore.Flush();
    const TDayVerifyResult result = VerifyDay(FConn, "ondrix/b", "2026-12-14", FFolder.Dir());
    EXPECT_TRUE(result.Equal());
    EXPECT_EQ(FormatVerifyReport(result),
              "Site ondrix/b, 2026-12-14 (UTC): 1 hourly file with 3 readings, 3 readings in the "
              "database.\nThe database equals the files.\n");
}

// Lines that repeat a time (one serial read, a clock set back) each need their own row.
TEST_F(DayVerifyTest, EveryLineThatRepeatsATimeMustBeStored) {
    // In file order, the .100 lines get occurrences 0, 1 and 2, and the .200 lines get 0 and 1.
    // The stored rows leave out occurrence 2 of .100, the 50.004 line, so it is the one
    // difference.
    WriteHour("261214,1000,0,Site,Dev,Co.csv",
              "10:00:00.100,50.001,0.000,0.0000\r\n10:00:00.100,50.002,0.000,0.0000\r\n"
              "10:00:00.200,50.003,0.000,0.0000\r\n10:00:00.100,50.004,0.000,0.0000\r\n"
              "10:00:00.200,50.005,0.000,0.0000\r\n");
    // The same stamp in the next hour's file (another UTC time) counts from 0 again.
    WriteHour("261214,1100,0,Site,Dev,Co.csv", "11:00:00.100,50.006,0.000,0.0000\r\n");
    // Each row is a reading with no seq and no voltage, placed ms after the day's start and given
    // the occurrence passed in.
    const auto row = [](THubTimeMs ms, const char* freq, uint16_t occurrence) {
        THubReading r{Dec14 + ms, std::nullopt, freq, "", "0.000", "0.0000"};
        r.Occurrence = occurrence;
        return r;
    };
    const THubTimeMs ten = 10 * HourMs;
    FStore.AddReadings("ondrix/r", {row(ten + 100, "50.001", 0), row(ten + 100, "50.002", 1),
                                    row(ten + 200, "50.003", 0), row(ten + 200, "50.005", 1),
                                    row(ten + HourMs + 100, "50.006", 0)});
    FStore.Flush();
    const TDayVerifyResult missing = VerifyDay(FConn, "ondrix/r", "2026-12-14", FFolder.Dir());
    EXPECT_EQ(FormatVerifyReport(missing),
              "Site ondrix/r, 2026-12-14 (UTC): 2 hourly files with 6 readings, 5 readings in "
              "the database.\n"
              "missing in the database: 10:00:00.100,50.004,0.000,0.0000  (repeat 2 of its "
              "time)\n"
              "1 difference.\n");

    // Storing the missing line under occurrence 2 is enough to make the day equal.
    FStore.AddReadings("ondrix/r", {row(ten + 100, "50.004", 2)});
    FStore.Flush();
    EXPECT_TRUE(VerifyDay(FConn, "ondrix/r", "2026-12-14", FFolder.Dir()).Equal());
}

// A whole day as the monitor writes it (hours missing, torn and broken lines, readings with
// and without voltage), every reading stored from its line's texts as a site sends them:
// the numbers and times come back from the database as the very same lines.
TEST_F(DayVerifyTest, GeneratedDayComesBackLineForLine) {
    TGeneratedDayShape shape;
    shape.ReadingsPerSecond = 1;
    shape.MissingHours = {3};
    shape.TearEvery = 997;
    shape.BrokenEvery = 1009;
    // The callback names each hour's file in the same day-and-hour form that VerifyDay looks for.
    WriteGeneratedDay(shape, [&](int hour) {
        char name[64];
        std::snprintf(name, sizeof(name), "261214,%02d00,0,Vavuvava,Ondrix #1,ACME.csv", hour);
        return FFolder.File(name);
    });
    const TDayFiles day = ReadDayLines(FFolder.Dir(), Dec14);
    // At one reading a second, 23 hours give well over 60000 lines, even after the broken lines
    // are dropped.
    ASSERT_GT(day.Lines.size(), 20u * 3000);
    std::vector<THubReading> readings;
    std::size_t withVoltage = 0;
    for (const TDayLine& line : day.Lines) {
        std::vector<std::string> fields;
        // The loop splits on commas. When no comma is left, find returns npos and the substring
        // runs to the end, which makes the last field.
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.Text.find(',', start);
            fields.push_back(line.Text.substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        ASSERT_TRUE(fields.size() == 4 || fields.size() == 5) << line.Text;
        const bool volt = fields.size() == 5;
        withVoltage += volt;
        // The time comes from line.TimeMs, so field 0 is skipped. The voltage is present only when
        // there are five fields, which moves delta and rocof one place to the right.
        readings.push_back({line.TimeMs, std::nullopt, fields[1], volt ? fields[2] : "",
                            fields[volt ? 3 : 2], fields[volt ? 4 : 3]});
    }
    // Both layouts, with voltage and without, must occur for the round trip to test each of them.
    EXPECT_GT(withVoltage, 0u);
    EXPECT_LT(withVoltage, readings.size());
    FStore.AddReadings("ondrix/generated", readings);
    // Flush returns the number of rows written, which must be every reading.
    EXPECT_EQ(FStore.Flush(), readings.size());

    const TDayVerifyResult result =
        VerifyDay(FConn, "ondrix/generated", "2026-12-14", FFolder.Dir());
    // The 23 files are the day's 24 hours less the missing hour 3.
    EXPECT_EQ(result.Files.size(), 23u);
    EXPECT_EQ(result.DatabaseReadings, readings.size());
    // On failure, only the first 2000 characters of the report are printed.
    EXPECT_TRUE(result.Equal()) << FormatVerifyReport(result).substr(0, 2000);
}

} // namespace
