#pragma once
// The headless runner's view: what the window would show in a warning box goes to stderr;
// everything else is not shown, except the failures of the data files and how many lines
// wait for them.
#include "MonitorPorts.h"

class TStderrMonitorView : public TNullMonitorView {
public:
    static constexpr int PendingReportSeconds = 60;

    void ShowWarning(const std::string& message) override;
    // "ondrix: <message>", for the journal.
    void ShowWriteProblem(const std::string& message) override;
    // When lines start to wait, at most once a minute while they do, and when none waits
    // any more: "ondrix: N lines wait to be written, D dropped".
    void ShowPendingWrites(std::size_t waiting, int64_t dropped) override;

private:
    std::size_t FShownWaiting = 0;
    int64_t FLastShownSecond = 0;
};
