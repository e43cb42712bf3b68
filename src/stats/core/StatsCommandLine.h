#pragma once
// The statistics program's command line:
//   ondrix-stats [--ini PATH] [--headless | --process-day YYYY-MM-DD | --process-yesterday |
//                              --process-range START END |
//                              --plot YEAR [--day YYYY-MM-DD] [--range data|year] --out FILE
//                              [--size WxH]] [--help]
#include "CommandLineResult.h"
#include "DateTime.h"
#include <string>
#include <vector>

enum class TStatsRunMode { Window, Headless, Day, Yesterday, Range, Plot };

struct TStatsCommandLine {
    bool Help = false;
    std::string IniPath; // empty: the file beside the program
    TStatsRunMode Mode = TStatsRunMode::Window;
    TDateTime First = 0; // Day: the day; Range: its first day
    TDateTime Last = 0;  // Range: its last day (not before First)
    // Plot: the year's charts, or the histograms of one day of it, as a PNG or SVG file.
    int PlotYear = 0;
    std::string PlotDay; // "" for the year, else "YYYY-MM-DD" within PlotYear
    std::string PlotOut;
    int PlotWidth = 1200;
    int PlotHeight = 900;
    // The year view's axis: from the first to the last day with a row (data), or the whole
    // year (year).
    bool PlotZoomToData = true;
};

// args without the program name. The error says which argument makes no sense.
TCommandLineResult<TStatsCommandLine> ParseStatsCommandLine(const std::vector<std::string>& args);

// "YYYY-MM-DD" (exactly that shape, a real calendar day) to a date.
bool ParseIsoDate(const std::string& text, TDateTime& date);

std::string StatsUsage();
