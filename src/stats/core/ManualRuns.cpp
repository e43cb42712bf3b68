/*
 * Runs one day or a range of days through TDayProcessor on demand and reports each step to the
 * view. Both commands are refused while the processor is busy, and each command ends with the
 * separator line. The overloads without settings read them once and pass them on, so every day of
 * a range uses the same settings.
 */
#include "ManualRuns.h"
#include "Clock.h"
#include "DayProcessor.h"
#include "RangeControl.h"
#include "StatsPaths.h"
#include "StatsRunSettings.h"
#include "StatsView.h"
#include <cmath>
#include <string>

const char* const RunSeparatorLine = "-----------------------------------";

namespace {

// Shared by both commands. True means the caller must do nothing more, since the message is
// already given.
bool RefusedWhileBusy(const TDayProcessor& processor, TStatsView& view) {
    if (!processor.IsBusy())
        return false;
    view.AddMessage("Another day is being processed; choose the command again when it is done.");
    return true;
}

} // namespace

bool ProcessOneDay(TDayProcessor& processor, TStatsView& view, TDateTime day) {
    return ProcessOneDay(processor, view, day, ReadStatsRunSettings());
}

bool ProcessOneDay(TDayProcessor& processor, TStatsView& view, TDateTime day,
                   const TStatsRunSettings& settings) {
    if (RefusedWhileBusy(processor, view))
        return false;
    view.AddMessage("Manual run: processing " + DateText(day) + "...");
    const bool ok = processor.ProcessDay(day, settings);
    view.AddMessage(ok ? "Done." : "Processing failed \u2014 check log above.");
    view.AddMessage(RunSeparatorLine);
    return ok;
}

TRangeResult ProcessRange(TDayProcessor& processor, TStatsView& view, TDateTime first,
                          TDateTime last) {
    return ProcessRange(processor, view, first, last, ReadStatsRunSettings());
}

TRangeResult ProcessRange(TDayProcessor& processor, TStatsView& view, TDateTime first,
                          TDateTime last, const TStatsRunSettings& settings,
                          TRangeControl* control) {
    TRangeResult result;
    if (RefusedWhileBusy(processor, view)) {
        result.Refused = true;
        return result;
    }
    // Dates are floored to whole days, so a time of day changes neither the days nor their count.
    // For example, first 45000.7 and last 45002.2 give days 45000 to 45002, which is three days.
    first = std::floor(first);
    last = std::floor(last);
    // A reversed range gives 0 days, so only the opening and closing messages appear.
    const int days = last < first ? 0 : static_cast<int>(last - first) + 1;
    view.AddMessage("Processing " + std::to_string(days) + " day(s) from " + DateText(first) +
                    " to " + DateText(last) + "...");
    for (int i = 0; i < days; ++i) {
        // The stop is asked for before each day, so a day once begun always runs to its end.
        if (control && control->StopWanted()) {
            result.Stopped = true;
            break;
        }
        if (control)
            control->DayStarting(i + 1, days, first + i);
        if (processor.ProcessDay(first + i, settings))
            ++result.Processed;
        else
            ++result.Failed;
        // These are set after each day. On a stop they name the last day finished, and they stay 0
        // when the range stops before its first day.
        result.DaysDone = i + 1;
        result.LastDay = first + i;
    }
    const std::string counts = std::to_string(result.Processed) + " processed, " +
                               std::to_string(result.Failed) + " failed.";
    // Picks one of three closing lines: a complete range, a stop before any day, or a stop after
    // some days with the last one named.
    if (!result.Stopped)
        view.AddMessage("Range complete: " + counts);
    else if (result.DaysDone == 0)
        view.AddMessage("Range stopped before its first day: nothing processed.");
    else
        view.AddMessage("Range stopped after " + DateText(result.LastDay) + ", day " +
                        std::to_string(result.DaysDone) + " of " + std::to_string(days) + ": " +
                        counts);
    view.AddMessage(RunSeparatorLine);
    return result;
}

TDateTime UtcYesterday() {
    // Flooring drops the time of day from the UTC now, and taking away 1 gives the calendar day
    // before.
    return std::floor(Clock().NowUTC()) - 1;
}
