#pragma once
// The monitor's command line:
//   ondrix [1|d] [--ini PATH] [--headless] [--playback FILE [--clock simulated --start T]]
// Both the window and the headless runner take their start-up choices from here.
#include "CommandLineResult.h"
#include "DateTime.h"

#include <string>
#include <vector>

struct TMonitorOptions {
    // The first argument that is not an option: "1" goes online at start, "d" shows the
    // Playback menu item (compared exactly, so "D" does neither).
    std::string FirstArgument;
    std::string IniPath; // --ini: this settings file instead of the one beside the program
    bool Headless = false;
    std::string PlaybackFile; // --playback (headless only)
    bool SimulatedClock = false;
    TDateTime SimulatedStart = 0; // UTC
    bool Help = false;

    bool GoOnlineArgument() const { return FirstArgument == "1"; }
    bool ShowPlaybackArgument() const { return FirstArgument == "d"; }
};

// Parses the arguments after the program name. The error names the offending argument
// when the command line cannot be used.
TCommandLineResult<TMonitorOptions> ParseMonitorOptions(const std::vector<std::string>& args);

// "2025-03-09T14:00:00Z", "2025-03-09T14:00:00.250Z", "2025-03-09 14:00:00" or
// "2025-03-09" (all UTC) to a date-time; false for anything else.
bool ParseIsoUtc(const std::string& text, TDateTime& value);

// The --help text.
std::string MonitorUsage();
