#include "ManualRuns.h"
#include "Clock.h"
#include "DayProcessor.h"
#include "StatsPaths.h"
#include "StatsView.h"
#include <cmath>
#include <string>

const char* const RunSeparatorLine = "-----------------------------------";

namespace {

bool RefusedWhileBusy(const TDayProcessor& processor, TStatsView& view) {
    if (!processor.IsBusy())
        return false;
    view.AddMessage("Another day is being processed; choose the command again when it is done.");
    return true;
}

} // namespace

bool ProcessOneDay(TDayProcessor& processor, TStatsView& view, TDateTime day) {
    if (RefusedWhileBusy(processor, view))
        return false;
    view.AddMessage("Manual run: processing " + DateText(day) + "...");
    const bool ok = processor.ProcessDay(day);
    view.AddMessage(ok ? "Done." : "Processing failed \u2014 check log above.");
    view.AddMessage(RunSeparatorLine);
    return ok;
}

TRangeResult ProcessRange(TDayProcessor& processor, TStatsView& view, TDateTime first,
                          TDateTime last) {
    TRangeResult result;
    if (RefusedWhileBusy(processor, view)) {
        result.Refused = true;
        return result;
    }
    first = std::floor(first);
    last = std::floor(last);
    const int days = last < first ? 0 : static_cast<int>(last - first) + 1;
    view.AddMessage("Processing " + std::to_string(days) + " day(s) from " + DateText(first) +
                    " to " + DateText(last) + "...");
    for (int i = 0; i < days; ++i) {
        if (processor.ProcessDay(first + i))
            ++result.Processed;
        else
            ++result.Failed;
    }
    view.AddMessage("Range complete: " + std::to_string(result.Processed) + " processed, " +
                    std::to_string(result.Failed) + " failed.");
    view.AddMessage(RunSeparatorLine);
    return result;
}

TDateTime UtcYesterday() {
    return std::floor(Clock().NowUTC()) - 1;
}
