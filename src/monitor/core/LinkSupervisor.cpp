/*
 * Holds the link state in FOndrixOnline and FRestarting and drives it from the menu handler and
 * four timers: the core's no-data and watchdog timers, the clock tick and the reconnect back-off.
 * Going online starts a new core run and the uptime. A port error, or a watchdog restart that
 * cannot reopen the port, hands over to the reconnect timer. Each change of state is logged to the
 * settings' log file.
 */
#include "LinkSupervisor.h"

#include "Clock.h"
#include "DateTimeFormat.h"
#include "FlagGuard.h"
#include "FormatSettings.h"
#include "MonitorCore.h"
#include "NumberFormat.h"
#include "SerialDeviceName.h"
#include "WriteLog.h"

#include <cstdio>

namespace {
const char* const CaptionGoOnline = "&Go Online";
const char* const CaptionGoOffline = "&Go Offline";
const char* const EmDash = "\u2014";
constexpr unsigned RestartPauseMs = 2000;
} // namespace

TLinkSupervisor::TLinkSupervisor(TMonitorCore& core, TSerialPort& port, TMonitorView& view,
                                 TWaiter& waiter, TTimerFactory& timers)
    : FCore(core), FPort(port), FView(view), FWaiter(waiter) {
    // The handlers capture this; the destructor removes them so the core's timers cannot call into
    // a supervisor that is gone.
    FCore.SetOnlineTimerHandler([this] { tmrOnlineTimer(); });
    FCore.SetWatchDogHandler([this] { tmrWatchDogTimer(); });
    FTmrClock = timers.CreateTimer(ClockIntervalMs, [this] { tmrClockTimer(); });
    FTmrClock->SetEnabled(true);
    // Created disabled; only StartReconnecting enables it.
    FTmrReconnect = timers.CreateTimer(FirstReconnectMs, [this] { tmrReconnectTimer(); });
    FTmrReconnect->SetEnabled(false);
}

TLinkSupervisor::~TLinkSupervisor() {
    FCore.SetOnlineTimerHandler(nullptr);
    FCore.SetWatchDogHandler(nullptr);
}

void TLinkSupervisor::ResetLinkState() {
    FOndrixOnline = false;
    FRestarting = false;
    FView.SetStatusPanel(spLink, "Offline");
    FView.SetOnlineMenuCaption(CaptionGoOnline);
}

void TLinkSupervisor::ApplyPortSettings() {
    if (!FPort.IsOpen())
        FPort.SetPortName(SerialDeviceName(FCore.PortName()));
}

void TLinkSupervisor::Log(const std::string& text) {
    WriteLogLine(FCore.Settings().FLogFile, text);
}

void TLinkSupervisor::mnuControlStartClick() {
    if (FOndrixOnline)
        GoOffline();
    else
        GoOnline();
}

void TLinkSupervisor::GoOnline() {
    ApplyPortSettings();
    // On failure nothing else changes: a running back-off goes on, and the run and counters stay
    // as they were.
    if (!FPort.Open()) {
        const std::string reason = FPort.LastError();
        Log("Cannot open port! " + SerialDeviceName(FCore.PortName()) +
            (reason.empty() ? "" : ": " + reason));
        FView.ShowWarning("Cannot open port!");
        return;
    }
    // The back-off stops only once the port has opened, so a failed attempt here leaves it
    // running.
    StopReconnecting();
    Log("Going online.");
    for (const std::string& note : FPort.TakeOpenNotes())
        Log(note);
    FCore.BeginRun();
    FCore.ResetCounters();
    // Bytes already waiting in the port are dropped before the link counts as online.
    FPort.ClearBuffers();
    FView.SetStatusPanel(spLink, "Online");
    FOndrixOnline = true;
    FOnlineStartTime = CurrentTime(FCore.Settings().FUseUTC);
    // The tick, not the wall clock, is what tmrClockTimer subtracts for the uptime.
    FOnlineStartTick = Clock().TickMs();
    FView.SetReadoutText(TReadout::Uptime, "0:00:00");
    FView.SetReadoutText(TReadout::BadPct, "0.0%");
    FCore.OnlineTimer().SetEnabled(true);
    FView.SetOnlineMenuCaption(CaptionGoOffline);
}

void TLinkSupervisor::GoOffline() {
    // The user's choice ends any reopening; the watchdog's own pause does not.
    if (!FRestarting)
        StopReconnecting();
    FPort.Close();
    FView.SetStatusPanel(spLink, "Offline");
    FCore.OnlineTimer().SetEnabled(false);
    FView.SetOnlineMenuCaption(CaptionGoOnline);
    FOndrixOnline = false;
    Log("Going offline.");
}

void TLinkSupervisor::tmrOnlineTimer() {
    // Once the flag is cleared, the watchdog handler does nothing until the link goes online
    // again. The port itself is not touched here.
    FOndrixOnline = false;
    FCore.OnlineTimer().SetEnabled(false);
    FView.SetStatusPanel(spLink, "Offline - no data");
    Log("Offline - no data received.");
}

void TLinkSupervisor::tmrWatchDogTimer() {
    if (!FOndrixOnline || FRestarting)
        return;
    // FRestarting marks the restart for the guard's lifetime. During that time GoOffline leaves
    // the reconnect timer alone, and tmrReconnectTimer stands back while WaitWithMessages lets
    // timers run.
    TFlagGuard restarting(FRestarting);
    Log("No frequency change for 15 s, restarting.");
    mnuControlStartClick(); // offline: the port closes
    FWaiter.WaitWithMessages(RestartPauseMs);
    mnuControlStartClick(); // online again: a new run that reseeds the histories
    // GoOnline leaves FOndrixOnline false when the port would not open.
    if (!FOndrixOnline)
        StartReconnecting(); // the device is gone: keep trying without anyone's help
}

void TLinkSupervisor::PortClosedOnError(const std::string& reason) {
    Log("Port error: " + reason + "; closed");
    StartReconnecting();
}

void TLinkSupervisor::StartReconnecting() {
    // When the back-off is already running, the outage start and the current interval are kept. A
    // repeated error therefore does not restart the fast minute.
    if (FTmrReconnect->Enabled())
        return;
    FOutageStartTick = Clock().TickMs();
    FTmrReconnect->SetInterval(FirstReconnectMs);
    FTmrReconnect->SetEnabled(true);
}

void TLinkSupervisor::StopReconnecting() {
    FTmrReconnect->SetEnabled(false);
}

void TLinkSupervisor::tmrReconnectTimer() {
    if (FRestarting)
        return; // the watchdog is reopening the port itself
    // Either an open port or a successful Open ends the back-off, and GoOnline then runs the whole
    // online sequence.
    if (FPort.IsOpen() || FPort.Open()) {
        StopReconnecting();
        GoOnline(); // the port is open: no message box, a new run starts
        return;
    }
    // Example: 60 s after the outage began, the interval becomes 15 s. It stays at 15 s until the
    // back-off stops; the next StartReconnecting sets it back to 1 s.
    if (Clock().TickMs() - FOutageStartTick >= FastReconnectSpanMs)
        FTmrReconnect->SetInterval(LongestReconnectMs);
}

void TLinkSupervisor::tmrClockTimer() {
    // Pending data lines are retried every second, online or not, shown or not.
    FCore.PendingWrites().Retry();
    // Composing the texts took a tenth of a replay's time, for a view that shows nothing.
    const bool shows = FView.ShowsReadouts();
    const bool useUTC = FCore.Settings().FUseUTC;
    if (shows)
        FView.SetStatusPanel(spClock,
                             FormatDateTime("hh:nn:ss", CurrentTime(useUTC), UserFormat()));
    // The offline chart is redrawn even when the readouts are hidden.
    if (!FOndrixOnline)
        FView.RedrawChart();
    if (!shows)
        return;
    if (FOndrixOnline) {
        const int64_t elapsedMs = Clock().TickMs() - FOnlineStartTick;
        // Rounded to the nearest second: 1499 ms shows 0:00:01 and 1500 ms shows 0:00:02.
        FView.SetReadoutText(TReadout::Uptime, FormatUptime((elapsedMs + 500) / 1000));
    }
    FView.SetReadoutText(TReadout::BadPct,
                         FormatBadPercentage(FCore.TotalPackets(), FCore.DataDiscards()));
}

void TLinkSupervisor::CloseForExit() {
    // The last writes may still let timers run while they wait.
    FCore.WatchDogTimer().SetEnabled(false);
    FCore.OnlineTimer().SetEnabled(false);
    StopReconnecting();
    // After "Offline - no data" the flag is false, so the port is left open here;
    // WriteWaitingLines then detaches its packets.
    if (FOndrixOnline)
        FPort.Close();
}

std::string TLinkSupervisor::FormatUptime(int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    char text[32];
    // Example: 3725 s gives "1:02:05".
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
    return text;
}

std::string TLinkSupervisor::FormatBadPercentage(int64_t totalPackets, int64_t discards) {
    if (totalPackets <= 0)
        return EmDash;
    // Example: 3 discards in 200 packets give 1.5, shown as "1.5%" with the user's decimal
    // separator.
    const double percent =
        static_cast<double>(discards) * 100.0 / static_cast<double>(totalPackets);
    return FormatFloat("0.0", percent, UserFormat()) + "%";
}
