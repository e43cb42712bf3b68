#pragma once
// Platform (POSIX): SIGINT and SIGTERM ask a program without a window to end. The handler
// only sets a flag, which the program's event loop looks at when it is safe to stop.
void InstallStopSignals();
// Safe to call from a signal handler.
void RequestStop();
bool StopRequested();
// The signal that asked to stop (SIGINT, SIGTERM), 0 when none did: a program that ends
// for it exits with 128 plus that number, as the shell expects.
int StopSignalNumber();
