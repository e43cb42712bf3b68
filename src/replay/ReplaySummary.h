#pragma once
// The texts a replay reports: the summary of one combination (stderr) and the table of a
// sweep (stdout).
#include "ReplayRun.h"

#include <string>

// Readings, files, the bad-input counts and gaps.
std::string InputSummary(const TInputCounts& counts);
// Events per type and per day, and the triggers still picked up at the end.
std::string EventSummary(const TReplayPipeline& pipeline);
// One row per combination: its values, then the count of each event type and of the
// triggers still picked up at the end.
std::string SweepTable(const TReplayRun& run, const TSweepPlan& plan);
// "yyyy-mm-dd hh:nn:ss" of a recorded time stamp.
std::string RecordedTimeText(int64_t ms);
