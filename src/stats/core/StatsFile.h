#pragma once
// The yearly stats file: one row per processed day.
#include <string>

struct TDayStats;
struct TStatsRunSettings;
class TStatsView;

extern const char* const StatsFileHeader;

// The day's row; numbers with '.' as decimal separator.
std::string StatsRow(const TDayStats& stats);

// Appends the day's row to StatsFileName(stats.Date), with the header when the file is
// new, and reports "Stats written to: <name>". Throws EFileError when it cannot write.
void WriteStatsRow(TStatsView& view, const TDayStats& stats);
// The same into the stats directory and name of the run's settings.
void WriteStatsRow(TStatsView& view, const TStatsRunSettings& settings, const TDayStats& stats);
