/*
 * Signals are forwarded to the Qt event loop through one process-wide non-blocking pipe. The
 * handler writes each signal's number as a byte; a socket notifier on the read end calls
 * ReadSignals, which drains the pipe and calls the handler once per byte. The constructor saves
 * each signal's previous action, which the destructor puts back.
 */
#include "UnixSignalNotifier.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// One pipe for the process: a signal handler cannot know which notifier it belongs to.
int GSignalPipe[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int sig) {
    // errno is restored because write may change it while the interrupted code could be reading
    // it.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // Non-blocking: when the pipe is full, signals are already waiting to be handled.
    [[maybe_unused]] const ssize_t written = write(GSignalPipe[1], &byte, 1);
    errno = savedErrno;
}

void OpenSignalPipe() {
    if (GSignalPipe[0] >= 0)
        return;
    if (pipe2(GSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the pipe for signals");
}

} // namespace

TUnixSignalNotifier::TUnixSignalNotifier(std::initializer_list<int> caught,
                                         std::function<void(int)> handler)
    : FHandler(std::move(handler)), FSignals(caught) {
    OpenSignalPipe();
    FNotifier = std::make_unique<QSocketNotifier>(GSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, this,
                     &TUnixSignalNotifier::ReadSignals);
    struct sigaction sa {};
    sa.sa_handler = WriteSignalToPipe;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    FPreviousActions.resize(FSignals.size());
    for (std::size_t i = 0; i < FSignals.size(); ++i)
        sigaction(FSignals[i], &sa, &FPreviousActions[i]);
}

TUnixSignalNotifier::~TUnixSignalNotifier() {
    for (std::size_t i = 0; i < FSignals.size(); ++i)
        sigaction(FSignals[i], &FPreviousActions[i], nullptr);
}

void TUnixSignalNotifier::ReadSignals() {
    unsigned char bytes[64];
    for (;;) {
        // Reads 64 bytes at a time until the empty non-blocking pipe returns -1, or read returns
        // 0.
        const ssize_t n = read(GSignalPipe[0], bytes, sizeof bytes);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            FHandler(bytes[i]);
    }
}
