#pragma once
// Processing days on demand (menu commands and the command line), with their messages.
#include "DateTime.h"

class TDayProcessor;
class TRangeControl;
class TStatsView;
struct TStatsRunSettings;

extern const char* const RunSeparatorLine; // 35 hyphens after every command

// While another day is being processed (a command chosen during a run), a manual command
// only says so and returns false (a range: Refused set), so runs never overlap.

// "Manual run: processing yyyy-mm-dd...", the day, then "Done." or
// "Processing failed — check log above.". Output errors leave as EFileError.
bool ProcessOneDay(TDayProcessor& processor, TStatsView& view, TDateTime day);
bool ProcessOneDay(TDayProcessor& processor, TStatsView& view, TDateTime day,
                   const TStatsRunSettings& settings);

struct TRangeResult {
    int Processed = 0;
    int Failed = 0;
    bool Refused = false;
    bool Stopped = false;  // the control asked to stop before the last day
    int DaysDone = 0;      // days processed or failed, from the first on
    TDateTime LastDay = 0; // the last of them; 0 when none
};

// Every day from first to last, both included, in ascending order (nothing when last is
// before first), between "Processing %d day(s) from %s to %s..." and
// "Range complete: %d processed, %d failed.". Output errors end the range as EFileError.
// Every day uses the settings given (without them: as read when the range starts). The
// control, when given, hears of each day before it starts and may stop the range between
// two days: the message then names the last day processed.
TRangeResult ProcessRange(TDayProcessor& processor, TStatsView& view, TDateTime first,
                          TDateTime last);
TRangeResult ProcessRange(TDayProcessor& processor, TStatsView& view, TDateTime first,
                          TDateTime last, const TStatsRunSettings& settings,
                          TRangeControl* control = nullptr);

// UTC yesterday: the clock's UTC date less one day.
TDateTime UtcYesterday();
