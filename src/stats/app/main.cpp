// ondrix-stats: the daily statistics of the monitor's hourly files.
#include "ConsoleView.h"
#include "DayProcessor.h"
#include "IniFunctions.h"
#include "ManualRuns.h"
#include "StatsCommandLine.h"
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

enum TExitStatus { ExitAllProcessed = 0, ExitNothingToWrite = 1, ExitError = 2 };

std::string ProgramPath(const char* argv0) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.string();
    return std::filesystem::absolute(argv0, ec).string();
}

void PrintError(const std::string& text) {
    std::fprintf(stderr, "ondrix-stats: %s\n", text.c_str());
}

int RunCommandLine(const TStatsCommandLine& cmd) {
    TConsoleView view;
    TDayProcessor processor(view);
    try {
        switch (cmd.Mode) {
        case TStatsRunMode::Day:
            return ProcessOneDay(processor, view, cmd.First) ? ExitAllProcessed
                                                             : ExitNothingToWrite;
        case TStatsRunMode::Yesterday:
            return ProcessOneDay(processor, view, UtcYesterday()) ? ExitAllProcessed
                                                                  : ExitNothingToWrite;
        case TStatsRunMode::Range: {
            const TRangeResult r = ProcessRange(processor, view, cmd.First, cmd.Last);
            return r.Failed == 0 ? ExitAllProcessed : ExitNothingToWrite;
        }
        case TStatsRunMode::Window:
            break;
        }
    } catch (const std::exception& e) {
        // An output file that cannot be written ends the run, as it would in the window.
        std::fflush(stdout);
        PrintError(e.what());
        return ExitError;
    }
    return ExitError;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const TStatsCommandLine cmd = ParseStatsCommandLine(args);
    if (!cmd.Error.empty()) {
        PrintError(cmd.Error);
        std::fputs(StatsUsage().c_str(), stderr);
        return ExitError;
    }
    if (cmd.Help) {
        std::fputs(StatsUsage().c_str(), stdout);
        return ExitAllProcessed;
    }
    InitIniFileName(ProgramPath(argv[0]), TIniProgram::Stats);
    if (!cmd.IniPath.empty())
        SetIniFileNameOverride(cmd.IniPath);

    if (cmd.Mode == TStatsRunMode::Window) {
        // The window is not part of this build yet.
        std::fputs(StatsUsage().c_str(), stderr);
        return ExitError;
    }
    return RunCommandLine(cmd);
}
