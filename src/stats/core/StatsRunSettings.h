#pragma once
// The settings one run works with: read once when a day or a range starts and handed to
// the run, so a change confirmed meanwhile reaches only the next run, never the rest of
// the day (or range) being processed.
#include "HistogramSettings.h"
#include <string>

struct TStatsRunSettings {
    std::string DataDir;  // GetDataDir(): "" or ending in a separator
    std::string StatsDir; // GetStatsDir(): the same rule
    std::string LogSuffix;
    THistogramSettings Histogram;
};

// The settings file as it is now.
TStatsRunSettings ReadStatsRunSettings();
