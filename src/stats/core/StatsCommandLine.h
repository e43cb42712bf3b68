#pragma once
// The statistics program's command line:
//   ondrix-stats [--ini PATH] [--headless | --process-day YYYY-MM-DD | --process-yesterday |
//                              --process-range START END] [--help]
#include "DateTime.h"
#include <string>
#include <vector>

enum class TStatsRunMode { Window, Headless, Day, Yesterday, Range };

struct TStatsCommandLine {
    bool Help = false;
    std::string IniPath; // empty: the file beside the program
    TStatsRunMode Mode = TStatsRunMode::Window;
    TDateTime First = 0; // Day: the day; Range: its first day
    TDateTime Last = 0;  // Range: its last day (not before First)
    std::string Error;   // not empty when the arguments make no sense
};

// args without the program name.
TStatsCommandLine ParseStatsCommandLine(const std::vector<std::string>& args);

// "YYYY-MM-DD" (exactly that shape, a real calendar day) to a date.
bool ParseIsoDate(const std::string& text, TDateTime& date);

std::string StatsUsage();
