#pragma once
// What the scheduler shows besides the message memo: the run labels, the time of its last
// check, and an error that ended a scheduled run (a message box, or stderr without a window).
#include "StatsView.h"
#include <string>

class TSchedulerView : public TStatsView {
public:
    // "hh:nn UTC" of the next run and the "last run date" as stored, or "(never)".
    virtual void ShowRunLabels(const std::string& nextRun, const std::string& lastRun) = 0;
    // "Checked at hh:nn:ss UTC".
    virtual void ShowCheckTime(const std::string& text) = 0;
    virtual void ReportError(const std::string& text) = 0;
};
