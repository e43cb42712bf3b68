// ondrix-stats --plot run as a real process, without a display, on a year made by the
// program itself from generated hourly files.
#include "DateTime.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <QImage>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

const std::string Suffix = "0,Vavuvava,Ondrix #3,ACME";

class StatsPlot : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(DataDir());
        WriteWholeFile(FTemp.File("stats.ini"), "[Files]\ncsv directory=" + DataDir() +
                                                    "\n[Stats]\nstats directory=" + StatsDir() +
                                                    "\n");
    }
    std::string DataDir() const { return FTemp.Dir() + "data/"; }
    std::string StatsDir() const { return FTemp.Dir() + "out/"; }

    // Hour 12 of the day at six readings a second: a slow swing of the frequency with
    // small steps, and the voltage following it.
    void WriteDay(TDateTime date, int dayIndex) const {
        const TDateTimeFields f = DecodeDateTime(date);
        char name[32];
        std::snprintf(name, sizeof name, "%02d%02d%02d,1200,", f.Year % 100, f.Month, f.Day);
        std::string text = "\xEF\xBB\xBF";
        // 21600 lines of about 44 bytes each, reserved so the string is not grown over and over.
        text.reserve(21600 * 44);
        double previous = 50;
        char line[96];
        for (int i = 0; i < 3600 * 6; ++i) {
            // A sine of 0.05 Hz amplitude, whose phase shifts with the day, plus a step of −5 to
            // +5 times 0.002 Hz chosen by (i * 7919 + dayIndex) % 11.
            const double freq = 50 + 0.05 * std::sin(i / 900.0 + dayIndex) +
                                0.002 * ((i * 7919 + dayIndex) % 11 - 5);
            const double delta = freq - previous;
            previous = freq;
            // i counts readings: the minute is i / 360, the second is i / 6 % 60, and the
            // milliseconds are i % 6 * 167, so i = 7 gives 12:00:01.167. The voltage follows the
            // frequency at 40 V per Hz, and the last column is the delta times the six readings a
            // second.
            std::snprintf(line, sizeof line, "12:%02d:%02d.%03d,%.3f,%.1f,%.4f,%.4f\r\n", i / 360,
                          i / 6 % 60, i % 6 * 167, freq, 230 + 40 * (freq - 50), delta, delta * 6);
            text += line;
        }
        WriteWholeFile(DataDir() + name + Suffix + ".csv", text);
    }

    TProgramRun Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--ini", FTemp.File("stats.ini")});
        return RunProgram(ONDRIX_STATS_EXE, args, FTemp.Path().string());
    }

    TTempDir FTemp;
};

} // namespace

TEST_F(StatsPlot, PngAndSvgOfAGeneratedYear) {
    TNoDisplay noDisplay;
    // No statistics file for the year yet: a clear refusal.
    const TProgramRun none = Run({"--plot", "2026", "--out", FTemp.File("none.png")});
    EXPECT_EQ(none.ExitStatus, 2);
    EXPECT_NE(none.Err.find("no statistics file for 2026"), std::string::npos) << none.Err;
    EXPECT_FALSE(std::filesystem::exists(FTemp.File("none.png")));

    // 60 days from March 1, the week from April 10 to 16 missing.
    const TDateTime first = EncodeDate(2026, 3, 1);
    // March has 31 days, so index 40 is April 10, and indexes 40 to 46 are not written.
    for (int i = 0; i < 60; ++i)
        if (i < 40 || i > 46)
            WriteDay(first + i, i);
    const TProgramRun processed = Run({"--process-range", "2026-03-01", "2026-04-29"});
    // 53 days succeed and 7 fail, which is enough for status 1.
    EXPECT_EQ(processed.ExitStatus, 1) << processed.Err; // the missing week had nothing
    ASSERT_TRUE(std::filesystem::exists(StatsDir() + "26," + Suffix + ",stats.csv"));

    const TProgramRun png =
        Run({"--plot", "2026", "--out", FTemp.File("year.png"), "--size", "1000x800"});
    EXPECT_EQ(png.ExitStatus, 0) << png.Err;
    const QImage image(QString::fromStdString(FTemp.File("year.png")));
    EXPECT_EQ(image.size(), QSize(1000, 800));

    // Only the extension differs from the PNG run, and the file must hold SVG text with the
    // frequency axis title.
    const TProgramRun svg = Run({"--plot", "2026", "--out", FTemp.File("year.svg")});
    EXPECT_EQ(svg.ExitStatus, 0) << svg.Err;
    const std::string svgText = ReadWholeFile(FTemp.File("year.svg"));
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
    EXPECT_NE(svgText.find("</svg>"), std::string::npos);
    EXPECT_NE(svgText.find("Frequency, Hz"), std::string::npos);

    // With --day, the plot covers only March 5.
    const TProgramRun day =
        Run({"--plot", "2026", "--day", "2026-03-05", "--out", FTemp.File("day.png")});
    EXPECT_EQ(day.ExitStatus, 0) << day.Err;
    EXPECT_FALSE(QImage(QString::fromStdString(FTemp.File("day.png"))).isNull());

    // 2025 has no stats file, and a folder that does not exist cannot take the output: both exit
    // with 2.
    const TProgramRun otherYear = Run({"--plot", "2025", "--out", FTemp.File("y.svg")});
    EXPECT_EQ(otherYear.ExitStatus, 2);
    const TProgramRun badOut = Run({"--plot", "2026", "--out", FTemp.File("no/such/dir.png")});
    EXPECT_EQ(badOut.ExitStatus, 2);
    EXPECT_NE(badOut.Err.find("cannot write"), std::string::npos) << badOut.Err;
}
