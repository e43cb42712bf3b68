/*
 * Checks the stats command-line parser from four sides: a table of accepted argument lists and the
 * mode, settings path, help flag and dates each must yield; a list of argument lists that must
 * each be refused with a non-empty Error; ISO date parsing against real calendar days; and the
 * plot options with their defaults, size, output extension and axis range. Expected dates come
 * from ParseIsoDate on the same text, so the first test leans on the calendar checks made
 * separately in IsoDatesAreCalendarDays.
 */
#include "StatsCommandLine.h"
#include <gtest/gtest.h>

TEST(StatsCommandLine, ReadsOptions) {
    // One accepted case: First and Last hold ISO text, or nullptr where the dates are not
    // compared; Ini is the expected IniPath, empty when --ini is absent.
    const struct {
        std::vector<std::string> Args;
        TStatsRunMode Mode;
        const char* First;
        const char* Last;
        const char* Ini;
        bool Help;
    } cases[] = {
        {{}, TStatsRunMode::Window, nullptr, nullptr, "", false},
        {{"--help"}, TStatsRunMode::Window, nullptr, nullptr, "", true},
        {{"--headless", "--ini", "s.ini"},
         TStatsRunMode::Headless,
         nullptr,
         nullptr,
         "s.ini",
         false},
        {{"--process-day", "2026-04-20"},
         TStatsRunMode::Day,
         "2026-04-20",
         "2026-04-20",
         "",
         false},
        {{"--ini", "/x/s.ini", "--process-yesterday"},
         TStatsRunMode::Yesterday,
         nullptr,
         nullptr,
         "/x/s.ini",
         false},
        {{"--process-range", "2024-02-28", "2024-03-01", "--ini", "a.ini"},
         TStatsRunMode::Range,
         "2024-02-28",
         "2024-03-01",
         "a.ini",
         false},
        {{"--process-range", "2026-04-01", "2026-04-01"},
         TStatsRunMode::Range,
         "2026-04-01",
         "2026-04-01",
         "",
         false},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseStatsCommandLine(c.Args);
        // ASSERT stops the test at the first refused case, so no later field is compared against
        // options that were never filled in.
        ASSERT_EQ(parsed.Error, "");
        const TStatsCommandLine& cmd = parsed.Options;
        EXPECT_EQ(cmd.Mode, c.Mode);
        EXPECT_EQ(cmd.IniPath, c.Ini);
        EXPECT_EQ(cmd.Help, c.Help);
        // One variable serves both expected dates; each ParseIsoDate call overwrites it before its
        // comparison.
        TDateTime d = 0;
        // Rows with a null First skip the date checks entirely, as the help, headless and
        // yesterday rows do.
        if (c.First) {
            ASSERT_TRUE(ParseIsoDate(c.First, d));
            EXPECT_EQ(cmd.First, d);
            // A --process-day row gives the same text for First and Last, so a single day is a
            // range from that day to itself.
            ASSERT_TRUE(ParseIsoDate(c.Last, d));
            EXPECT_EQ(cmd.Last, d);
        }
    }
}

// Each list must be refused: a missing value, an unpadded month, 29 February of a non-leap year,
// trailing text, a range that runs backwards or lacks its end, two run modes at once, an unknown
// option, a bare date, a plot without --out, a two-digit year, a wrong extension, a malformed
// size, or plot options without --plot.
TEST(StatsCommandLine, RefusesWhatMakesNoSense) {
    const std::vector<std::vector<std::string>> cases = {
        {"--process-day"},
        {"--process-day", "2026-4-20"},
        {"--process-day", "2026-02-29"},
        {"--process-day", "2026-04-20x"},
        {"--process-day", "2026-13-01"},
        {"--process-range", "2026-04-03", "2026-04-01"},
        {"--process-range", "2026-04-03"},
        {"--process-day", "2026-04-20", "--process-yesterday"},
        {"--headless", "--process-yesterday"},
        {"--ini"},
        {"--bogus"},
        {"2026-04-20"},
        {"--plot", "2026"},
        {"--plot", "26", "--out", "a.png"},
        {"--plot", "2026", "--out", "a.jpg"},
        {"--plot", "2026", "--out", "a.png", "--size", "800"},
        {"--plot", "2026", "--out", "a.png", "--size", "100x100"},
        {"--plot", "2026", "--out", "a.png", "--day", "2025-04-20"},
        {"--plot", "2026", "--out", "a.png", "--process-yesterday"},
        {"--out", "a.png"},
        {"--process-yesterday", "--day", "2026-04-20"},
    };
    for (const auto& args : cases) {
        // The first argument and the count identify which case was wrongly accepted, since the
        // list itself is not printed.
        EXPECT_NE(ParseStatsCommandLine(args).Error, "") << args.front() << " " << args.size();
    }
}

TEST(StatsCommandLine, IsoDatesAreCalendarDays) {
    TDateTime d = 0;
    // 2024 is a leap year, so 29 February is accepted and must equal the directly encoded day.
    ASSERT_TRUE(ParseIsoDate("2024-02-29", d));
    EXPECT_EQ(d, EncodeDate(2024, 2, 29));
    EXPECT_FALSE(ParseIsoDate("2023-02-29", d));
    EXPECT_FALSE(ParseIsoDate("2023-00-10", d));
    EXPECT_FALSE(ParseIsoDate("2023-01-00", d));
    // A sign in the year position is refused even though the field is still four characters wide.
    EXPECT_FALSE(ParseIsoDate("+023-01-01", d));
}

TEST(StatsCommandLine, PlotOptions) {
    const auto parsedYear = ParseStatsCommandLine({"--plot", "2026", "--out", "y.svg"});
    ASSERT_EQ(parsedYear.Error, "");
    const TStatsCommandLine& year = parsedYear.Options;
    EXPECT_EQ(year.Mode, TStatsRunMode::Plot);
    EXPECT_EQ(year.PlotYear, 2026);
    EXPECT_EQ(year.PlotDay, "");
    EXPECT_EQ(year.PlotOut, "y.svg");
    // With no --size the plot is 1200 by 900.
    EXPECT_EQ(year.PlotWidth, 1200);
    EXPECT_EQ(year.PlotHeight, 900);

    // Options may come before --plot; --size 640x480 splits at the x into width and height.
    const auto parsedDay = ParseStatsCommandLine(
        {"--size", "640x480", "--day", "2026-04-20", "--plot", "2026", "--out", "d.png"});
    ASSERT_EQ(parsedDay.Error, "");
    const TStatsCommandLine& day = parsedDay.Options;
    EXPECT_EQ(day.PlotDay, "2026-04-20");
    EXPECT_EQ(day.PlotWidth, 640);
    EXPECT_EQ(day.PlotHeight, 480);
    // The refusal text is compared in full, quoting the rejected file name.
    EXPECT_EQ(ParseStatsCommandLine({"--plot", "2026", "--out", "a.gif"}).Error,
              "--out: \"a.gif\" must end in .png or .svg.");

    // The year's axis: around the days with a row unless --range year.
    EXPECT_TRUE(year.PlotZoomToData);
    struct TCase {
        std::vector<std::string> Args;
        bool Zoom;
        std::string Error;
    };
    // Zoom is compared only when Error is empty; in the error cases it is unused.
    for (const TCase& c :
         {TCase{{"--plot", "2026", "--range", "year", "--out", "y.png"}, false, ""},
          TCase{{"--range", "data", "--plot", "2026", "--out", "y.png"}, true, ""},
          TCase{{"--plot", "2026", "--range", "all", "--out", "y.png"},
                true,
                "--range: \"all\" is neither data nor year."},
          TCase{
              {"--plot", "2026", "--out", "y.png", "--range"}, true, "--range needs data or year."},
          TCase{{"--process-day", "2026-04-20", "--range", "year"},
                true,
                "--day, --range, --out and --size go with --plot only."}}) {
        const auto parsed = ParseStatsCommandLine(c.Args);
        // Args[2] labels a failing case; every case here has at least three arguments.
        EXPECT_EQ(parsed.Error, c.Error) << c.Args[2];
        if (c.Error.empty()) {
            EXPECT_EQ(parsed.Options.PlotZoomToData, c.Zoom) << c.Args[2];
        }
    }
}
