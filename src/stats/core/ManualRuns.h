#pragma once
// Processing days on demand (menu commands and the command line), with their messages.
#include "DateTime.h"

class TDayProcessor;
class TStatsView;

extern const char* const RunSeparatorLine; // 35 hyphens after every command

// While another day is being processed (a command chosen during a run), a manual command
// only says so and returns false (a range: Refused set), so runs never overlap.

// "Manual run: processing yyyy-mm-dd...", the day, then "Done." or
// "Processing failed — check log above.". Output errors leave as EFileError.
bool ProcessOneDay(TDayProcessor& processor, TStatsView& view, TDateTime day);

struct TRangeResult {
    int Processed = 0;
    int Failed = 0;
    bool Refused = false;
};

// Every day from first to last, both included, in ascending order (nothing when last is
// before first), between "Processing %d day(s) from %s to %s..." and
// "Range complete: %d processed, %d failed.". Output errors end the range as EFileError.
TRangeResult ProcessRange(TDayProcessor& processor, TStatsView& view, TDateTime first,
                          TDateTime last);

// UTC yesterday: the clock's UTC date less one day.
TDateTime UtcYesterday();
