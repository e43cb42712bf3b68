#pragma once
// The headless runner's view: what the window would show in a warning box goes to stderr;
// everything else is not shown.
#include "MonitorPorts.h"

class TStderrMonitorView : public TNullMonitorView {
public:
    void ShowWarning(const std::string& message) override;
};
