#pragma once
// The message memo on standard output, for runs without a window: each line carries the
// memo's local "hh:nn:ss - " prefix.
#include "StatsView.h"

class TConsoleView : public TStatsView {
public:
    void AddMessage(const std::string& text) override;
};
