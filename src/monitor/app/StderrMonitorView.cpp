/*
 * Warnings and data-file problems are printed to stderr. Pending-write reports come only when the
 * state changes: FShownWaiting and FLastShownSecond keep the last report.
 */
#include "StderrMonitorView.h"

#include "Clock.h"

#include <iostream>

void TStderrMonitorView::ShowWarning(const std::string& message) {
    std::cerr << message << std::endl;
}

void TStderrMonitorView::ShowWriteProblem(const std::string& message) {
    std::cerr << "ondrix: " << message << std::endl;
}

void TStderrMonitorView::ShowPendingWrites(std::size_t waiting, int64_t dropped) {
    const int64_t second = Clock().TickMs() / 1000;
    const bool started = FShownWaiting == 0 && waiting > 0;
    const bool ended = FShownWaiting > 0 && waiting == 0;
    // For example, with a report at second 100 and lines still waiting, the next report comes at
    // second 160, or sooner if none are left waiting.
    const bool due = waiting > 0 && second - FLastShownSecond >= PendingReportSeconds;
    if (!started && !ended && !due)
        return;
    std::cerr << "ondrix: " << waiting << " lines wait to be written, " << dropped << " dropped"
              << std::endl;
    FShownWaiting = waiting;
    FLastShownSecond = second;
}
