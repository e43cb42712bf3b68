#include "HeadlessRunner.h"

#include "IniFunctions.h"
#include "KernelClockQuality.h"
#include "LossesAtExit.h"
#include "MonitorAssembly.h"
#include "MqttPublishing.h"
#include "QtSerialPort.h"
#include "QtTimerFactory.h"
#include "QtWaiter.h"
#include "SettingsFileCheck.h"
#include "SettingsReload.h"
#include "SimulatedTime.h"
#include "StderrMonitorView.h"
#include "StopSignals.h"
#include "UnixSignalNotifier.h"
#include "WebPublishing.h"
#include "WriteLog.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <iostream>

namespace {

constexpr int ReconnectIntervalMs = TMonitorCore::WatchDogTimerMs;

// No sound without a window: a monitor running as a service has no one to hear it.
class TSilentSoundPlayer : public TSoundPlayer {
public:
    void Play(const std::string&) override {}
};

// The ports a headless run gives the assembly, apart from its timers and waiter.
struct THeadlessPorts {
    TStderrMonitorView View;
    TSilentSoundPlayer Sound;
    TQtSerialPort Port;
    TMqttPublishing Publishing{View, true};
    TWebPublishing WebView{View, true};
    TKernelClockQuality ClockQuality;

    // watchClock: the clock's quality is recorded (a live run; a playback's stamps do not
    // come from a recorder's packets as they arrive).
    TMonitorAssemblyPorts With(TTimerFactory& timers, TWaiter& waiter, bool watchClock) {
        return {View,   Sound,       timers,   Port,
                waiter, &Publishing, &WebView, watchClock ? &ClockQuality : nullptr};
    }
};

} // namespace

void THeadlessRunner::RequestStop() {
    ::RequestStop();
}
bool THeadlessRunner::StopRequested() {
    return ::StopRequested();
}

int THeadlessRunner::Run() {
    // Without a data directory every file would land in the working folder.
    const std::string iniFile = GetIniFileName();
    if (const std::string problem =
            DataDirectoryProblem(ReadSettingsFileText(iniFile).value_or(""));
        !problem.empty()) {
        std::cerr << "ondrix: " << iniFile << ": " << problem
                  << "; set it to the folder for the monitor's files and start again." << std::endl;
        return 1;
    }
    InstallStopSignals();
    return FOptions.PlaybackFile.empty() ? RunLive() : RunPlayback();
}

int THeadlessRunner::RunLive() {
    TQtTimerFactory timers;
    TQtWaiter waiter;
    THeadlessPorts ports;
    TMonitorAssembly monitor(ports.With(timers, waiter, true));
    ports.WebView.SetMonitor(&monitor, &ports.Publishing);
    TSettingsReload reload(monitor, ports.Port);
    // SIGINT/SIGTERM end the run, SIGHUP reloads the settings; both between two packets.
    // Caught from the start, so that an early reload does not end the monitor.
    TUnixSignalNotifier signalNotifier({SIGINT, SIGTERM, SIGHUP}, [&reload](int sig) {
        if (sig == SIGHUP) {
            reload.Request();
        } else {
            RequestStop();
            QCoreApplication::quit();
        }
    });
    monitor.StartUp();
    monitor.FillInitialTimeLine();
    monitor.Link().mnuControlStartClick();
    if (!monitor.Link().Online()) {
        // The view has already said "Cannot open port!"; say which port and why.
        std::cerr << "ondrix: " << ports.Port.PortName() << ": " << ports.Port.LastError()
                  << " (set \"Com port\" in section [General] of the settings file)" << std::endl;
        return 1;
    }
    // With a window, a link the watchdog could not reopen waits for someone to choose Go
    // Online; headless there is no one, and the monitor would record nothing until it is
    // restarted. So a closed, offline link is tried again at the watchdog's pace.
    QTimer reconnect;
    QObject::connect(&reconnect, &QTimer::timeout, [&monitor] { monitor.RetryClosedLink(); });
    reconnect.start(ReconnectIntervalMs);
    if (!StopRequested())
        QCoreApplication::exec();
    reconnect.stop(); // the last writes wait with the event loop: the port stays closed
    return ReportLossesAtExit(monitor.CloseForExit());
}

int THeadlessRunner::RunPlayback() {
    if (FOptions.SimulatedClock) {
        TSimulatedTime time(FOptions.SimulatedStart);
        return Play(time.Timers(), time.Waiter(), &time);
    }
    TQtTimerFactory timers;
    TQtWaiter waiter;
    return Play(timers, waiter, nullptr);
}

int THeadlessRunner::Play(TTimerFactory& timers, TWaiter& waiter, TSimulatedTime* simulated) {
    // SIGTERM ends even the longest wait, not only the playback between two lines.
    waiter.SetStopCheck(StopRequested);
    THeadlessPorts ports;
    TMonitorAssembly monitor(ports.With(timers, waiter, false));
    ports.WebView.SetMonitor(&monitor, &ports.Publishing);
    monitor.StartUp();
    monitor.FillInitialTimeLine();
    if (simulated)
        simulated->FollowSettings(monitor.Core().Settings());
    int status = 0;
    try {
        monitor.PlaybackFile(FOptions.PlaybackFile, [] { return StopRequested(); });
    } catch (const std::exception& e) {
        std::cerr << "ondrix: " << e.what() << std::endl;
        status = 1;
    }
    waiter.SetStopCheck({}); // the last writes get their time after a stop as well
    const int lossStatus = ReportLossesAtExit(monitor.CloseForExit());
    return status != 0 ? status : lossStatus;
}
