// ondrix: the grid monitor. Parses the command line, finds the settings file, takes the
// user's number and time separators from the system locale, then runs the window or,
// with --headless, the same monitor without one.
#include "DesktopEntries.h"
#include "FormatSettings.h"
#include "HasDisplay.h"
#include "HeadlessRunner.h"
#include "IniFunctions.h"
#include "LocaleFormat.h"
#include "MonitorOptions.h"
#include "Ondrix_Main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {
std::string ProgramPath(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : self.string();
}
} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const TCommandLineResult<TMonitorOptions> parsed = ParseMonitorOptions(args);
    if (!parsed.Ok())
        return ReportUsageError("ondrix", parsed.Error, MonitorUsage());
    const TMonitorOptions& options = parsed.Options;
    if (options.Help) {
        std::cout << MonitorUsage();
        return 0;
    }
    InitIniFileName(ProgramPath(argv[0]), TIniProgram::Monitor);
    if (!options.IniPath.empty())
        SetIniFileNameOverride(options.IniPath);

    if (options.Headless) {
        // A service has no use for the GLib main loop: Qt's own wakes up with fewer system
        // calls, and those wake-ups are most of what each live web client costs.
        if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
            qputenv("QT_NO_GLIB", "1");
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Ondrix"));
        SetUserFormat(UserFormatFromLocale(QLocale::system()));
        return THeadlessRunner(options).Run();
    }
    if (!HasDisplay()) {
        std::cerr << "ondrix: there is no display to show the window on (DISPLAY is not set);\n"
                     "use --headless to run the monitor without a window.\n";
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondrix"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(MonitorDesktopEntry));
    SetUserFormat(UserFormatFromLocale(QLocale::system()));
    TfrmMain frmMain(options);
    frmMain.show();
    const int status = QApplication::exec();
    return status != 0 ? status : frmMain.ExitStatus();
}
