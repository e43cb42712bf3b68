#pragma once
// The message memo on standard output, for runs without a window: each line carries the
// memo's local "hh:nn:ss - " prefix. Errors of the scheduler go to standard error with the
// same prefix; the window's labels and status bar have no counterpart here.
#include "SchedulerView.h"

#include <cstdio>

class TConsoleProgress;

class TConsoleView : public TSchedulerView {
public:
    // A progress line on the terminal that each message steps around; nullptr for none.
    void SetProgress(TConsoleProgress* progress) { FProgress = progress; }
    void AddMessage(const std::string& text) override;
    void ShowRunLabels(const std::string&, const std::string&) override {}
    void ShowCheckTime(const std::string&) override {}
    void ReportError(const std::string& text) override;

private:
    void WriteLine(std::FILE* stream, const std::string& text);

    TConsoleProgress* FProgress = nullptr;
};
