/*
 * Takes one snapshot of the four settings, reading paths and suffix through the routines the name
 * builders use.
 */
#include "StatsRunSettings.h"
#include "StatsPaths.h"

TStatsRunSettings ReadStatsRunSettings() {
    TStatsRunSettings s;
    s.DataDir = GetDataDir();
    s.StatsDir = GetStatsDir();
    s.LogSuffix = GetLogSuffix();
    s.Histogram = ReadHistogramSettings();
    return s;
}
