#pragma once
// What the statistics core tells the outside: the message memo (a window, or stdout on the
// command line) and the status line. The window's handler may process pending events in
// ShowStatus so the text gets painted.
#include <string>

class TStatsView {
public:
    virtual ~TStatsView() = default;
    // One line of the message memo; the view adds the time stamp.
    virtual void AddMessage(const std::string& text) = 0;
    virtual void ShowStatus(const std::string& text) { (void)text; }
};
