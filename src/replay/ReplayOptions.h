#pragma once
// The command line of ondrix-replay.
#include "CommandLineResult.h"
#include "SweepPlan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TReplayOptions {
    bool Help = false;
    std::string IniPath;
    std::optional<int64_t> FromDayMs; // midnight, ms since 1899-12-30
    std::optional<int64_t> ToDayMs;
    std::string OutDir;     // empty: records to stdout
    bool Overwrite = false; // --out may replace record files already there
    std::vector<TSweepKey> Sweep;
    unsigned Jobs = 0;              // threads for a sweep's combinations; 0: one for each core
    std::optional<int64_t> StartMs; // --start for playback-format sources
    std::vector<std::string> Sources;
};

// The arguments after the program name. The error names the mistake.
TCommandLineResult<TReplayOptions> ParseReplayOptions(const std::vector<std::string>& args);

// The --help text.
const char* ReplayUsage();
