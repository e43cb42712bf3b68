/*
 * Records a stop request in atomics that the SIGINT and SIGTERM handler sets and the program
 * polls.
 */
#include "StopSignals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> GStopRequested{false};
std::atomic<int> GStopSignal{0};
// A signal handler may only touch lock-free atomics, so these asserts stop the build otherwise.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
    GStopSignal = signal;
    RequestStop();
}

} // namespace

void InstallStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void RequestStop() {
    GStopRequested = true;
}

bool StopRequested() {
    return GStopRequested;
}

int StopSignalNumber() {
    return GStopSignal;
}
