#include "HeadlessRunner.h"

#include "ClockTimers.h"
#include "LinkSupervisor.h"
#include "MonitorCore.h"
#include "Playback.h"
#include "QtSerialPort.h"
#include "QtTimerFactory.h"
#include "QtWaiter.h"
#include "SimulatedWaiter.h"
#include "StderrMonitorView.h"
#include "TriggerBank.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>

namespace {

std::atomic<bool> GStopRequested{false};
constexpr int ReconnectIntervalMs = TMonitorCore::WatchDogTimerMs;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int) {
    THeadlessRunner::RequestStop();
}

void InstallStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// No sound without a window: a monitor running as a service has no one to hear it.
class TSilentSoundPlayer : public TSoundPlayer {
public:
    void Play(const std::string&) override {}
};

// Everything a headless run is made of, in the order it has to be built.
struct TMonitorParts {
    TMonitorParts(TTimerFactory& timers, TWaiter& waiter)
        : Core(View, timers), Triggers(Core.Settings(), Core.FreqLongArray(), Core.VoltLongArray(),
                                       View, Sound, timers),
          Port(Core), Link(Core, Port, View, waiter, timers) {
        Core.SetTriggerStage(&Triggers);
    }
    ~TMonitorParts() { Core.SetTriggerStage(nullptr); }

    // The window's start-up sequence, minus the window.
    void StartUp() {
        Core.StartUp();
        Link.ResetLinkState();
        Link.ApplyPortSettings();
        Core.FillInitialTimeLine();
    }

    TStderrMonitorView View;
    TSilentSoundPlayer Sound;
    TMonitorCore Core;
    TTriggerBank Triggers;
    TQtSerialPort Port;
    TLinkSupervisor Link;
};

// Waits for the settings to say how long a sample period is; simulated runs need it.
class TDeferredWaiter : public TWaiter {
public:
    void WaitWithMessages(unsigned milliseconds) override {
        if (Target)
            Target->WaitWithMessages(milliseconds);
    }
    void ProcessMessages() override {
        if (Target)
            Target->ProcessMessages();
    }
    TWaiter* Target = nullptr;
};

} // namespace

void THeadlessRunner::RequestStop() {
    GStopRequested = true;
}
bool THeadlessRunner::StopRequested() {
    return GStopRequested;
}

int THeadlessRunner::Run() {
    InstallStopSignals();
    return FOptions.PlaybackFile.empty() ? RunLive() : RunPlayback();
}

int THeadlessRunner::RunLive() {
    TQtTimerFactory timers;
    TQtWaiter waiter;
    TMonitorParts parts(timers, waiter);
    parts.StartUp();
    parts.Link.mnuControlStartClick();
    if (!parts.Link.Online()) {
        // The view has already said "Cannot open port!"; say which port and why.
        std::cerr << "ondrix: " << parts.Port.PortName() << ": " << parts.Port.LastError()
                  << " (set \"Com port\" in section [General] of the settings file)" << std::endl;
        return 1;
    }
    // The signal handler only sets a flag; the event loop looks at it between packets.
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, [] {
        if (StopRequested())
            QCoreApplication::quit();
    });
    stopPoll.start(100);
    // With a window, a link the watchdog could not reopen waits for someone to choose Go
    // Online; headless there is no one, and the monitor would record nothing until it is
    // restarted. So a closed, offline link is tried again at the watchdog's pace.
    QTimer reconnect;
    QObject::connect(&reconnect, &QTimer::timeout, [&parts] {
        if (!parts.Link.Online() && !parts.Link.Restarting() && !parts.Port.IsOpen())
            parts.Link.mnuControlStartClick();
    });
    reconnect.start(ReconnectIntervalMs);
    if (!StopRequested())
        QCoreApplication::exec();
    parts.Link.CloseForExit();
    return 0;
}

int THeadlessRunner::RunPlayback() {
    std::unique_ptr<TManualClock> clock;
    std::unique_ptr<TClockTimers> clockTimers;
    TQtTimerFactory qtTimers;
    TQtWaiter qtWaiter;
    TDeferredWaiter waiter;
    TTimerFactory* timers = &qtTimers;
    if (FOptions.SimulatedClock) {
        clock = std::make_unique<TManualClock>(FOptions.SimulatedStart);
        SetClock(clock.get());
        clockTimers = std::make_unique<TClockTimers>();
        timers = clockTimers.get();
    } else {
        waiter.Target = &qtWaiter;
    }
    int status = 0;
    {
        TMonitorParts parts(*timers, waiter);
        parts.StartUp();
        std::unique_ptr<TSimulatedWaiter> simulatedWaiter;
        if (FOptions.SimulatedClock) {
            simulatedWaiter = std::make_unique<TSimulatedWaiter>(
                *clock, *clockTimers, parts.Core.Settings().SamplePeriodSeconds() * 1000.0);
            waiter.Target = simulatedWaiter.get();
        }
        TPlayback playback(parts.Core, waiter);
        playback.SetStopCheck([] { return StopRequested(); });
        try {
            playback.PlaybackFile(FOptions.PlaybackFile);
        } catch (const std::exception& e) {
            std::cerr << "ondrix: " << e.what() << std::endl;
            status = 1;
        }
        waiter.Target = nullptr;
    }
    SetClock(nullptr);
    return status;
}
