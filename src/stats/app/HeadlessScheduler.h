#pragma once
// The window's daily scheduler without a window (--headless): the same start message and
// checks every minute, messages on stdout, errors on stderr. SIGINT and SIGTERM end it once
// the day being processed has been written. Needs a QCoreApplication.
class THeadlessScheduler {
public:
    // Runs until stopped; returns the exit status (0).
    int Run();
};
