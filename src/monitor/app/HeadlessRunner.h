#pragma once
// The monitor without a window (--headless): the same core, triggers, link supervision,
// timers, recording and log as the window. Warnings go to stderr. Live, it goes online at
// start and runs until SIGINT or SIGTERM, which end it after the packet being handled;
// SIGHUP reloads the settings file as the window does after its settings dialog. A link
// that is offline with its port closed (the recorder went away and the watchdog could not
// reopen it) is tried again every 15 s.
// With --playback it plays the file and ends; with --clock simulated nothing waits and
// the clock moves one sample period per played line, so the same input always gives the
// same files.
#include "MonitorOptions.h"

class TSimulatedTime;
class TTimerFactory;
class TWaiter;

class THeadlessRunner {
public:
    explicit THeadlessRunner(const TMonitorOptions& options) : FOptions(options) {}

    // Needs a QCoreApplication. Returns the exit status: 0 done, 1 the port could not be
    // opened at start or the playback file could not be read, 3 readings that waited for
    // their files could not be written before the end (reported on stderr and in the log).
    int Run();

    // Asks a running runner to end; safe to call from a signal handler.
    static void RequestStop();
    static bool StopRequested();

private:
    int RunLive();
    int RunPlayback();
    int Play(TTimerFactory& timers, TWaiter& waiter, TSimulatedTime* simulated);

    TMonitorOptions FOptions;
};
