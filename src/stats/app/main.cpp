// ondrix-stats: the daily statistics of the monitor's hourly files. Without an option it
// opens its window; --headless runs the window's scheduler without one; the --process-*
// options process days on the command line and end.
#include "ConsoleProgress.h"
#include "ConsoleView.h"
#include "DayProcessor.h"
#include "DesktopEntries.h"
#include "FormatSettings.h"
#include "HasDisplay.h"
#include "HeadlessScheduler.h"
#include "IniFunctions.h"
#include "InstanceLock.h"
#include "LocaleFormat.h"
#include "ManualRuns.h"
#include "StatsCommandLine.h"
#include "StatsPlot.h"
#include "StatsRunSettings.h"
#include "StopSignals.h"
#include "uFrmStatsMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Exit statuses of the command-line modes: 0 when every day was processed, 1 when a day was not, 2
// for errors; a stop signal gives 128 plus its number instead.
enum TExitStatus { ExitAllProcessed = 0, ExitNothingToWrite = 1, ExitError = 2 };

// The program's full path comes from the /proc/self/exe link; when that link cannot be read,
// argv[0] is made absolute against the current directory.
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

// A stop signal ends the run once its day is written; the exit status says which signal.
int StoppedBySignal() {
    // With SIGTERM (15) this gives 143; when StopSignalNumber returns 0, SIGINT's number is used,
    // giving 130.
    return 128 + (StopSignalNumber() != 0 ? StopSignalNumber() : SIGINT);
}

int RunCommandLine(const TStatsCommandLine& cmd) {
    InstallStopSignals();
    TConsoleView view;
    TDayProcessor processor(view);
    // The settings are read afresh for the day, and a stop seen after the day takes precedence
    // over the day's result.
    const auto oneDay = [&](TDateTime day) -> int {
        const bool ok = ProcessOneDay(processor, view, day, ReadStatsRunSettings());
        if (StopRequested())
            return StoppedBySignal();
        return ok ? ExitAllProcessed : ExitNothingToWrite;
    };
    try {
        switch (cmd.Mode) {
        case TStatsRunMode::Day:
            return oneDay(cmd.First);
        case TStatsRunMode::Yesterday:
            return oneDay(UtcYesterday());
        case TStatsRunMode::Range: {
            TConsoleProgress progress(stderr, ::isatty(STDERR_FILENO) == 1);
            view.SetProgress(&progress);
            const TRangeResult r = ProcessRange(processor, view, cmd.First, cmd.Last,
                                                ReadStatsRunSettings(), &progress);
            // The progress display is finished and unhooked from the view before the status is
            // chosen, so a stopped range also closes its progress line.
            progress.Finish();
            view.SetProgress(nullptr);
            if (r.Stopped)
                return StoppedBySignal();
            return r.Failed == 0 ? ExitAllProcessed : ExitNothingToWrite;
        }
        // Main sends these three modes elsewhere and never calls this function with them; reaching
        // here ends in ExitError.
        case TStatsRunMode::Window:
        case TStatsRunMode::Headless:
        case TStatsRunMode::Plot:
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

int RunHeadless(int argc, char** argv) {
    // A QCoreApplication only: headless mode needs no display and builds no widgets.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ondrix Stats"));
    SetUserFormat(UserFormatFromLocale(QLocale::system()));
    TInstanceLock lock;
    // The lock is taken on the settings file's name; when it cannot be had, the lock's error is
    // printed and the status is 2.
    if (!lock.Acquire(GetIniFileName())) {
        PrintError(lock.Error());
        return ExitError;
    }
    return THeadlessScheduler().Run();
}

// Pictures for reports need no screen: without one Qt paints offscreen.
int RunPlot(int argc, char** argv, const TStatsCommandLine& cmd) {
    // The variable must be set before QGuiApplication is constructed, because the platform plugin
    // is chosen then.
    if (!HasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SetUserFormat(UserFormatFromLocale(QLocale::system()));
    const std::string error =
        PlotStatsToFile(cmd.PlotYear, cmd.PlotDay, cmd.PlotOut,
                        QSize(cmd.PlotWidth, cmd.PlotHeight), cmd.PlotZoomToData);
    if (!error.empty()) {
        PrintError(error);
        return ExitError;
    }
    std::printf("Chart written to: %s\n", cmd.PlotOut.c_str());
    return ExitAllProcessed;
}

int RunWindow(int argc, char** argv) {
    // Checked before QApplication exists, so a missing display gives this message and not a
    // failure inside Qt's platform start-up.
    if (!HasDisplay()) {
        PrintError("there is no display to show the window on (DISPLAY is not set);\n"
                   "use --headless to run the daily scheduler without a window.");
        return ExitError;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondrix Stats"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(StatsDesktopEntry));
    SetUserFormat(UserFormatFromLocale(QLocale::system()));
    TInstanceLock lock;
    if (!lock.Acquire(GetIniFileName())) {
        PrintError(lock.Error());
        // The lock error goes both to stderr and into a box, since a program started from a menu
        // shows no console.
        QMessageBox::warning(nullptr, QStringLiteral("Ondrix Stats"),
                             QString::fromStdString(lock.Error()));
        return ExitError;
    }
    TfrmStatsMain frmStatsMain;
    frmStatsMain.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    // argv[0] is left out, so the parser sees only the options.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const TCommandLineResult<TStatsCommandLine> parsed = ParseStatsCommandLine(args);
    if (!parsed.Ok())
        return ReportUsageError("ondrix-stats", parsed.Error, StatsUsage());
    const TStatsCommandLine& cmd = parsed.Options;
    if (cmd.Help) {
        std::fputs(StatsUsage().c_str(), stdout);
        return ExitAllProcessed;
    }
    // The settings file name is fixed before any mode runs; a given IniPath replaces it.
    InitIniFileName(ProgramPath(argv[0]), TIniProgram::Stats);
    if (!cmd.IniPath.empty())
        SetIniFileNameOverride(cmd.IniPath);

    switch (cmd.Mode) {
    case TStatsRunMode::Window:
        return RunWindow(argc, argv);
    case TStatsRunMode::Headless:
        return RunHeadless(argc, argv);
    case TStatsRunMode::Plot:
        return RunPlot(argc, argv, cmd);
    // Day, Yesterday and Range run without any Qt application object.
    default:
        return RunCommandLine(cmd);
    }
}
