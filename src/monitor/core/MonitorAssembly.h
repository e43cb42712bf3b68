#pragma once
// The monitor put together: the acquisition core, the eight triggers and the link
// supervision, wired to one another and to the ports the program hands in. The window,
// the headless runner and any other program that runs the monitor hold one of these, so
// the order in which the parts are built, hooked up and torn down lives only here.
// Time comes from the clock in use (Clock.h): a simulated run installs its clock before it
// builds the assembly and gives it timers and a waiter that run on that clock.
#include "ClockWatch.h"
#include "LinkSupervisor.h"
#include "MonitorCore.h"
#include "MonitorPorts.h"
#include "PublishService.h"
#include "TriggerBank.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the program provides; every port must outlive the assembly.
struct TMonitorAssemblyPorts {
    TMonitorView& View;
    TSoundPlayer& Sound;
    TTimerFactory& Timers;
    TSerialPort& Port; // its packets go to the pipeline while the assembly lives
    TWaiter& Waiter;   // the link's restart pause and the playback's pace
    TPublishService* Publishing = nullptr; // optional: readings and events go out through it
    TPublishService* WebView = nullptr;    // optional: the same, for the monitor's web pages
    // Optional: the clock's quality is watched and recorded (see TClockWatch). A simulated
    // run has no real clock to watch and gives none.
    TClockQualitySource* ClockQuality = nullptr;
};

class TMonitorAssembly {
public:
    explicit TMonitorAssembly(const TMonitorAssemblyPorts& ports);
    ~TMonitorAssembly();
    TMonitorAssembly(const TMonitorAssembly&) = delete;
    TMonitorAssembly& operator=(const TMonitorAssembly&) = delete;

    // The start-up sequence: settings read, histories seeded with the base frequency,
    // counters zero, status panels set, no trigger active, the link offline and a closed
    // port given the "Com port" device. The chart's time line is filled separately, once
    // the view is on screen (FillInitialTimeLine). Publishing starts when its settings say so.
    void StartUp();
    void FillInitialTimeLine() { FCore.FillInitialTimeLine(); }

    // After the settings file has changed (settings dialog, reload): every setting read
    // again, the histories reseeded with the last known reading, a closed port given the
    // "Com port" device. Trigger states, timers, counters, the online state and an open
    // port stay as they are. Publishing restarts when its settings changed.
    void ApplySettings();
    static constexpr int64_t FinalWritesMs = 5000;

    // A clean end (window closed, SIGTERM, end of a headless playback), after the last
    // packet: the port closes when the link counts as online, the clock file gets its
    // "stop" line, publishing sends what waits,
    // for a short while at most, and says goodbye, and the data files get up to
    // FinalWritesMs to take the lines that wait (see WriteWaitingLines).
    std::vector<std::string> CloseForExit();
    // The lines that wait for their data files are tried until they are written or
    // FinalWritesMs have passed, waiting with the assembly's waiter in between. Returns
    // what is lost (TPendingWrites::LossReport), which is logged as well; no later packet
    // reaches the pipeline.
    std::vector<std::string> WriteWaitingLines();
    // Publishing (and the web view) alone stop; readings are still recorded.
    void StopPublishing();

    // Plays a file of frequencies through the pipeline at the recorder's pace, waiting
    // with the assembly's waiter (see TPlayback). stopCheck, when given, is asked before
    // every line. Throws EFileError naming the file. Returns the lines played.
    int64_t PlaybackFile(const std::string& fileName, std::function<bool()> stopCheck = {});

    // Goes online again when the link is offline, its port closed and no restart running:
    // the watchdog could not reopen the port and nobody is there to choose Go Online.
    void RetryClosedLink();

    TMonitorCore& Core() { return FCore; }
    const TMonitorCore& Core() const { return FCore; }
    TTriggerBank& Triggers() { return FTriggers; }
    TLinkSupervisor& Link() { return FLink; }
    const TLinkSupervisor& Link() const { return FLink; }
    // The clock's quality, steps and the link's delay; nullptr without a clock-quality port.
    TClockWatch* ClockWatch() { return FClockWatch.get(); }
    const TClockWatch* ClockWatch() const { return FClockWatch.get(); }

private:
    // Hands the feed to the pipeline and the triggers (nullptr: none), with the active
    // triggers as they stand.
    void AttachFeed(TPublishFeed* feed, TPublishSlot slot = psBroker);

    TSerialPort& FPort;
    TWaiter& FWaiter;
    TPublishService* FPublishing;
    TPublishService* FWebView;
    // Built in this order and torn down in the reverse: the triggers read the core's
    // settings and histories, the link installs itself on the core's timers.
    TMonitorCore FCore;
    TTriggerBank FTriggers;
    TLinkSupervisor FLink;
    std::unique_ptr<TClockWatch> FClockWatch;
    // Once a second the publishing service's notes go to the log (when there is a service).
    std::unique_ptr<TTimer> FTmrPublishingNotes;
};
