/*
 * Tests how a day's statistics row is appended to a CSV file per year: the exact header and number
 * formats, a day with no positive voltage, the split at a year boundary, a header written again
 * after the file was deleted, and the errors for a stats directory that cannot be created or is
 * empty. Each test writes through the fixture's settings and reads the file back whole.
 */
#include "StatsFile.h"
#include "DayProcessor.h"
#include "DayStats.h"
#include "StatsFixture.h"
#include "TextFile.h"

namespace {

class StatsFileFixture : public StatsFixture {
protected:
    // The header as it appears in the file, with its CRLF ending.
    const std::string Header = std::string(StatsFileHeader) + "\r\n";
};

// Samples 50 and 52 give mean 51 and a standard deviation of 1 (each lies 1 from the mean); volts
// 120 and 122 give mean 121.
TDayStats TwoSamples(TDateTime date) {
    TDayStats s = NewDayStats(date);
    s.AddSample(50, 120, 0, 0);
    s.AddSample(52, 122, 0, 0);
    return s;
}

} // namespace

TEST_F(StatsFileFixture, RowOfTwoSamples) {
    const TDateTime day = Day(2026, 4, 20);
    WriteStatsRow(FView, TwoSamples(day));
    EXPECT_EQ(StatsFile(day), "Date,SampleCount,FreqMin,FreqMax,FreqMean,FreqStdDev,VoltMin,"
                              "VoltMax,VoltMean,MaxPosROCOF,MaxNegROCOF,MaxPosDelta,MaxNegDelta\r\n"
                              "2026-04-20,2,50.0000,52.0000,51.0000,1.00000,120.0,122.0,121.0,"
                              "0.00000,0.00000,0.0000,0.0000\r\n");
    // The message names the file by its base name, not the full path.
    EXPECT_EQ(FView.Messages,
              std::vector<std::string>{"Stats written to: 26,0,Vavuvava,Ondrix #3,ACME,stats.csv"});
}

TEST_F(StatsFileFixture, DayWithoutPositiveVoltage) {
    TDayStats s = NewDayStats(Day(2026, 4, 20));
    s.AddSample(50.5, 0, 0.012, -0.0015);
    s.AddSample(49.5, -3, -0.02, 0.0021);
    // With no positive voltage, the voltage columns show 1000000000.0, -1000000000.0 and 0.0
    // rather than values from the samples; the ROCOF columns take 0.0021 and -0.0015 from the
    // fourth argument, the delta columns 0.012 and -0.02 from the third.
    EXPECT_EQ(StatsRow(s), "2026-04-20,2,49.5000,50.5000,50.0000,0.50000,1000000000.0,"
                           "-1000000000.0,0.0,0.00210,-0.00150,0.0120,-0.0200");
}

TEST_F(StatsFileFixture, OneFilePerYearWithItsHeader) {
    const TDateTime dec31 = Day(2025, 12, 31), jan1 = Day(2026, 1, 1), may5 = Day(2026, 5, 5);
    // 31 December 2025 goes to the file for 25, the rest to the one for 26; the same day written
    // twice yields two rows.
    WriteStatsRow(FView, TwoSamples(dec31));
    WriteStatsRow(FView, TwoSamples(jan1));
    WriteStatsRow(FView, TwoSamples(may5));
    WriteStatsRow(FView, TwoSamples(may5));
    const std::string row = ",2,50.0000,52.0000,51.0000,1.00000,120.0,122.0,121.0,0.00000,"
                            "0.00000,0.0000,0.0000\r\n";
    EXPECT_EQ(StatsFileName(dec31), StatsDir() + "25,0,Vavuvava,Ondrix #3,ACME,stats.csv");
    EXPECT_EQ(StatsFile(dec31), Header + "2025-12-31" + row);
    EXPECT_EQ(StatsFile(jan1),
              Header + "2026-01-01" + row + "2026-05-05" + row + "2026-05-05" + row);
}

TEST_F(StatsFileFixture, FileRemovedByTheUserStartsAgainWithHeader) {
    const TDateTime day = Day(2026, 4, 20);
    WriteStatsRow(FView, TwoSamples(day));
    std::filesystem::remove(StatsFileName(day));
    WriteStatsRow(FView, TwoSamples(day));
    // The file starts with the header and holds no second copy of it.
    EXPECT_EQ(StatsFile(day).rfind(Header, 0), 0u);
    EXPECT_EQ(StatsFile(day).find(Header, 1), std::string::npos);
}

TEST_F(StatsFileFixture, UnwritableDirectoryIsAnErrorNamingTheFile) {
    // A stats directory below a plain file can never be created, whoever runs the test.
    WriteWholeFile(FTemp.File("plain"), "x");
    WriteSettings("", FTemp.File("plain") + "/stats");
    try {
        WriteStatsRow(FView, TwoSamples(Day(2026, 4, 20)));
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("26,0,Vavuvava,Ondrix #3,ACME,stats.csv"),
                  std::string::npos)
            << e.what();
    }
    // A failed write adds no message.
    EXPECT_TRUE(FView.Messages.empty());
}

TEST_F(StatsFileFixture, EmptyStatsDirectoryIsAnError) {
    WriteWholeFile(FTemp.File("ondrix-stats.ini"), "[Stats]\r\nstats directory=\r\n");
    SetIniFileNameOverride(FTemp.File("ondrix-stats.ini"));
    EXPECT_THROW(WriteStatsRow(FView, TwoSamples(Day(2026, 4, 20))), EFileError);
    // An empty directory must not mean the working directory: no file by the base name may appear
    // there.
    EXPECT_FALSE(std::filesystem::exists("26,0,Vavuvava,Ondrix #3,ACME,stats.csv"));
}
