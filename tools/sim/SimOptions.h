#pragma once
// The simulator's command line:
//   ondrix-sim [--link PATH] [--rate N] [--voltage] [--scenario NAME] [--duration S]
//              [--packets N] [--pause-after S --pause-for S] [--start-paused] [--help]
#include "CommandLineResult.h"
#include "Scenario.h"

#include <string>
#include <vector>

struct TSimOptions {
    bool Help = false;
    std::string Link;
    double Rate = 6.0;
    bool Voltage = false;
    TScenario Scenario = TScenario::Noise;
    double Duration = 0;    // seconds; 0 = until stopped
    long long Packets = -1; // -1 = no limit; after the last one the line stays open
    double PauseAfter = -1; // seconds of sending before the pause
    double PauseFor = 0;
    bool StartPaused = false;
};

// The arguments after the program name. The error names the argument that is wrong.
TCommandLineResult<TSimOptions> ParseSimOptions(const std::vector<std::string>& args);

// The --help text.
std::string SimUsage();
