// Hourly files written by the monitor's own recording code, read back by the statistics
// program's day processing: every value must arrive in its own column.
#include "DataLine.h"
#include "DayProcessor.h"
#include "DayStats.h"
#include "HourlyFileText.h"
#include "HourlyRecorder.h"
#include "IniFunctions.h"
#include "StatsFile.h"
#include "StatsPaths.h"
#include "StatsView.h"
#include "TempDir.h"
#include "TextFile.h"
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

class TRecordingView : public TStatsView {
public:
    void AddMessage(const std::string& text) override { Messages.push_back(text); }
    std::vector<std::string> Messages;
};

struct TReading {
    TDateTime Time;
    float Freq, Volt, Delta, Rocof;
};

// Each value on the grid of the monitor's number picture, so that what the file holds
// is exactly the reading rounded to that picture.
double OnGrid(double value, double unitsPerOne) {
    return std::round(value * unitsPerOne) / unitsPerOne;
}

class HourlyFileLink : public ::testing::Test {
protected:
    void SetUp() override {
        // One settings file serves both sides: the monitor's names, the reader's suffix.
        WriteWholeFile(FTemp.File("both.ini"),
                       "[Comnames]\r\nLocation=Riverside\r\nDevice Name=Unit 7\r\n"
                       "Company=Grid Co\r\n[Files]\r\ncsv directory=" +
                           FTemp.Dir() +
                           "\r\nlog filename suffix=0,Riverside,Unit 7,Grid Co\r\n"
                           "[Stats]\r\nstats directory=" +
                           FTemp.Dir() + "out\r\n");
        SetIniFileNameOverride(FTemp.File("both.ini"));
    }
    void TearDown() override { SetIniFileNameOverride(""); }

    void Record(const std::vector<TReading>& readings) {
        THourlyRecorder recorder;
        recorder.StartRun();
        for (const TReading& r : readings) {
            recorder.RollOver(r.Time, FTemp.Dir());
            AppendLine(recorder.CurrentFilename(),
                       THourlyRecorder::FormatDataLine(r.Time, r.Freq, r.Volt, r.Delta, r.Rocof),
                       true);
        }
    }

    TTempDir FTemp;
};

} // namespace

TEST_F(HourlyFileLink, EveryValueArrivesInItsColumn) {
    const TDateTime day = EncodeDate(2026, 4, 20);
    std::mt19937 rng(7);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    std::vector<TReading> readings;
    // The last reading of the day before and the first of the day after stay out.
    readings.push_back({day - 0.1 / SecondsPerDay, 50.5f, 230.0f, 0.05f, 0.005f});
    for (int hour : {0, 1, 13, 23})
        for (int i = 0; i < 500; ++i) {
            const float volt = (i % 7 == 3) ? 0.0f : static_cast<float>(215.0 + pick(300) / 10.0);
            readings.push_back({day + (hour * 3600.0 + i * 0.1667) / SecondsPerDay,
                                static_cast<float>(49.8 + pick(400) / 1000.0), volt,
                                static_cast<float>((pick(201) - 100) / 1000.0),
                                static_cast<float>((pick(201) - 100) / 10000.0)});
        }
    readings.push_back({day + 1 + 0.1 / SecondsPerDay, 49.5f, 230.0f, -0.05f, -0.005f});
    Record(readings);

    // Line by line, through the very reading path of the day processing.
    std::vector<TDataSample> read;
    for (int hour = 0; hour < 24; ++hour) {
        const std::string path = HourlyFileName(day, hour);
        if (!std::filesystem::exists(path))
            continue;
        std::string text;
        ReadHourlyText(path, text);
        DropMarkOfFirstLine(text);
        ForEachLine(text, [&](std::string_view line) {
            TDataSample s;
            EXPECT_TRUE(ParseDataLine(line, s)) << line;
            read.push_back(s);
        });
    }
    const std::vector<TReading> inDay(readings.begin() + 1, readings.end() - 1);
    ASSERT_EQ(read.size(), inDay.size());
    TDayStats expected = NewDayStats(day);
    int rocofAbove = 0, deltaAbove = 0;
    for (size_t i = 0; i < inDay.size(); ++i) {
        const TReading& r = inDay[i];
        const double f = OnGrid(r.Freq, 1000), v = r.Volt > 0 ? OnGrid(r.Volt, 10) : 0,
                     d = OnGrid(r.Delta, 1000), rocof = OnGrid(r.Rocof, 10000);
        ASSERT_EQ(read[i].Freq, f) << i;
        ASSERT_EQ(read[i].Volt, v) << i;
        ASSERT_EQ(read[i].Delta, d) << i;
        ASSERT_EQ(read[i].Rocof, rocof) << i;
        expected.AddSample(f, v, d, rocof);
        rocofAbove += std::fabs(rocof) >= 0.001;
        deltaAbove += std::fabs(d) >= 0.01;
    }

    // And the whole day: the row equals the one made from the readings themselves.
    TRecordingView view;
    ASSERT_TRUE(TDayProcessor(view).ProcessDay(day));
    EXPECT_EQ(ReadWholeFile(StatsFileName(day)),
              std::string(StatsFileHeader) + "\r\n" + StatsRow(expected) + "\r\n");
    EXPECT_EQ(view.Messages[4], "Processed 2026-04-20: 2000 samples from 4 files.");
    EXPECT_NE(view.Messages[7].find('(' + std::to_string(rocofAbove) + " above threshold)"),
              std::string::npos)
        << view.Messages[7];
    EXPECT_NE(view.Messages[8].find('(' + std::to_string(deltaAbove) + " above threshold)"),
              std::string::npos)
        << view.Messages[8];
    EXPECT_LT(expected.VoltMin, 1e9); // the day did carry voltages
}
