#pragma once
// Platform (POSIX): SIGINT and SIGTERM ask a program without a window to end. The handler
// only sets a flag, which the program's event loop looks at when it is safe to stop.
void InstallStopSignals();
// Safe to call from a signal handler.
void RequestStop();
bool StopRequested();
