#pragma once
// The command line of ondrix-hub.
#include "CommandLineResult.h"

#include <string>
#include <vector>

enum class THubMode { Run, InitDb, Verify, Status, Help, Version };

struct THubCommandLine {
    THubMode Mode = THubMode::Run;
    std::string IniPath = "/etc/ondrix/ondrix-hub.ini";
    // --verify PREFIX DAY FOLDER
    std::string VerifyPrefix;
    std::string VerifyDay; // YYYY-MM-DD, a UTC day
    std::string VerifyFolder;
};

// The arguments after the program name. The error names the mistake.
TCommandLineResult<THubCommandLine> ParseHubCommandLine(const std::vector<std::string>& args);

// The --help text (also the source of the manual page).
const char* HubUsage();
