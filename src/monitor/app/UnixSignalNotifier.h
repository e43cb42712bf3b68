#pragma once
// Platform (POSIX): turns signals into calls on the event loop. A signal handler may do
// almost nothing safely, so it only writes the signal's number into a pipe; the event
// loop reads it there and calls the handler between two events, never in the middle of a
// packet or a file write.
#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TUnixSignalNotifier : public QObject {
public:
    // Catches the given signals from now on; handler runs on the event loop, once per
    // signal received (signals of one kind that arrive together may come as one call).
    TUnixSignalNotifier(std::initializer_list<int> caught, std::function<void(int)> handler);
    // Gives the signals back the actions they had before.
    ~TUnixSignalNotifier() override;
    TUnixSignalNotifier(const TUnixSignalNotifier&) = delete;
    TUnixSignalNotifier& operator=(const TUnixSignalNotifier&) = delete;

private:
    void ReadSignals();

    std::function<void(int)> FHandler;
    std::vector<int> FSignals;
    std::vector<struct sigaction> FPreviousActions;
    std::unique_ptr<QSocketNotifier> FNotifier;
};
