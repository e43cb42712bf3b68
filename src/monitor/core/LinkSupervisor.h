#pragma once
// The link to the recorder: going online and offline, the no-data timer, the watchdog
// that restarts a silent link, and the once-a-second status texts (clock, uptime,
// bad-packet percentage). The window's menu item and timers call the handlers below;
// the headless runner calls the same ones.
#include "DateTime.h"
#include "MonitorPorts.h"

#include <cstdint>
#include <memory>
#include <string>

class TMonitorCore;

class TLinkSupervisor {
public:
    static constexpr int ClockIntervalMs = 1000;
    // A device that went away is tried every second for the first minute of its absence
    // (a recorder that is replugged or restarted is back within seconds), then every 15 s.
    static constexpr int FirstReconnectMs = 1000;
    static constexpr int64_t FastReconnectSpanMs = 60000;
    static constexpr int LongestReconnectMs = 15000;

    // Installs the no-data and watchdog handlers on the core's tmrOnline and tmrWatchDog
    // and creates tmrClock (1 s, enabled) from timers.
    TLinkSupervisor(TMonitorCore& core, TSerialPort& port, TMonitorView& view, TWaiter& waiter,
                    TTimerFactory& timers);
    ~TLinkSupervisor();
    TLinkSupervisor(const TLinkSupervisor&) = delete;
    TLinkSupervisor& operator=(const TLinkSupervisor&) = delete;

    // Start-up state: offline, no restart running, panel 1 "Offline".
    void ResetLinkState();
    // Gives a closed port the device named by the "Com port" setting (call after
    // LoadSettings; going online does it as well). An open port keeps its device.
    void ApplyPortSettings();

    // Menu "&Go Online"/"&Go Offline": goes offline when online, else online. Going
    // online shows "Cannot open port!" and changes nothing when the port cannot be opened;
    // the log has it too, with the device and the port's reason.
    void mnuControlStartClick();
    // No packet at all for 20 s: "Offline - no data", the port stays open.
    void tmrOnlineTimer();
    // No accepted reading for 15 s while online: closes the port, waits 2 s, reopens it.
    // Does nothing offline or while a restart is already running.
    void tmrWatchDogTimer();
    // Once a second: clock panel, chart while offline, uptime, bad-packet percentage.
    void tmrClockTimer();

    // The port closed itself on an error (the device went away): logs "Port error: <reason>;
    // closed" and tries to reopen it every second for a minute, then every 15 s, until it
    // opens or the user goes offline. Reopened, the link goes online again (a new run).
    void PortClosedOnError(const std::string& reason);
    // One reopening attempt of the back-off.
    void tmrReconnectTimer();
    bool Reconnecting() const { return FTmrReconnect->Enabled(); }

    // Window closing: closes the port when the link counts as online. From then on neither
    // the watchdog, the no-data timer nor the reopening attempts touch the port.
    void CloseForExit();

    bool Online() const { return FOndrixOnline; }
    bool Restarting() const { return FRestarting; }
    TDateTime OnlineStartTime() const { return FOnlineStartTime; }

    // "h:mm:ss" with as many hour digits as needed: 100000 -> "27:46:40".
    static std::string FormatUptime(int64_t seconds);
    // Bad packets as a percentage "0.0%" of all packets, or an em dash before any packet.
    static std::string FormatBadPercentage(int64_t totalPackets, int64_t discards);

private:
    void GoOnline();
    void GoOffline();
    void StartReconnecting();
    void StopReconnecting();
    void Log(const std::string& text);

    TMonitorCore& FCore;
    TSerialPort& FPort;
    TMonitorView& FView;
    TWaiter& FWaiter;
    std::unique_ptr<TTimer> FTmrClock;
    std::unique_ptr<TTimer> FTmrReconnect;

    bool FOndrixOnline = false;
    bool FRestarting = false;
    TDateTime FOnlineStartTime = 0;
    // The uptime counts on the monotonic tick, so setting the clock or a daylight-saving
    // change does not make it jump or go negative.
    int64_t FOnlineStartTick = 0;
    // When the reopening attempts began (the clock's tick).
    int64_t FOutageStartTick = 0;
};
