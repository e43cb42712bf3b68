// ondrix-hub: many monitors' readings, events and status from an MQTT broker into
// PostgreSQL. See HubUsage() for the command line.
#include "HubProgram.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Skips argv[0], so the parser sees only the options.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const TCommandLineResult<THubCommandLine> parsed = ParseHubCommandLine(args);
    // The usage error is reported, and ReportUsageError's result becomes the exit status.
    if (!parsed.Ok())
        return ReportUsageError("ondrix-hub", parsed.Error, HubUsage());
    const THubCommandLine& options = parsed.Options;
    // Help and version need no settings file, so they are answered before it is read.
    if (options.Mode == THubMode::Help) {
        std::fputs(HubUsage(), stdout);
        return 0;
    }
    if (options.Mode == THubMode::Version) {
        std::printf("ondrix-hub %s\n", ONDRIX_VERSION);
        return 0;
    }
    const bool query = options.Mode == THubMode::Verify || options.Mode == THubMode::Status;
    THubSettings settings;
    try {
        settings = LoadHubSettings(options.IniPath);
    } catch (const EHubSettingsError& e) {
        HubLog(e.what());
        // A settings error exits 2 for --verify and --status, keeping 1 for "different", and 1
        // otherwise.
        return query ? ExitQueryError : ExitFailed;
    }
    switch (options.Mode) {
    case THubMode::InitDb:
        return InitHubDatabase(settings);
    case THubMode::Verify:
        return VerifyHubDay(settings, options);
    case THubMode::Status:
        return PrintHubStatus(settings);
    // Any other mode runs the hub.
    default:
        return RunHub(settings);
    }
}
