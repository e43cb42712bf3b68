#pragma once
// What ondrix-hub does in each mode, once its command line and settings are read. Each
// returns the program's exit status; messages go to stdout (results) and stderr (errors).
#include "HubCommandLine.h"
#include "HubSettings.h"

// Exit status of an error that --verify or --status met (1 means "different" there).
inline constexpr int ExitQueryError = 2;
// Exit status of a hub or --init-db that could not do its work.
inline constexpr int ExitFailed = 1;

int RunHub(const THubSettings& settings);
int InitHubDatabase(const THubSettings& settings);
int VerifyHubDay(const THubSettings& settings, const THubCommandLine& options);
int PrintHubStatus(const THubSettings& settings);

// A line for the journal: "ondrix-hub: " and the text made safe for one line.
void HubLog(const std::string& text);
