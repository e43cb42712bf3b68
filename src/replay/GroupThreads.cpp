#include "GroupThreads.h"

#include <algorithm>

namespace {
constexpr std::size_t MaxPending = 2;
}

TGroupThreads::TGroupThreads(const std::vector<TReplayGroup*>& groups)
    : FGroups(groups), FNext(groups.size(), 0) {
    try {
        for (std::size_t g = 0; g < FGroups.size(); ++g)
            FThreads.emplace_back(&TGroupThreads::Work, this, g);
    } catch (...) {
        StopAndJoin();
        throw;
    }
}

TGroupThreads::~TGroupThreads() {
    StopAndJoin();
}

void TGroupThreads::StopAndJoin() {
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    for (std::thread& thread : FThreads)
        if (thread.joinable())
            thread.join();
}

void TGroupThreads::Work(std::size_t group) {
    const TGroupClockInUse clock(*FGroups[group]);
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [&] { return FStop || FNext[group] < FFirst + FPending.size(); });
        if (FStop)
            return;
        const std::shared_ptr<const TReadingBatch> batch = FPending[FNext[group] - FFirst];
        const bool failed = FError != nullptr;
        lock.unlock();
        std::exception_ptr error;
        if (!failed) { // after an error the batches are only let through
            try {
                for (const TFedReading& fed : *batch)
                    FGroups[group]->Feed(fed);
            } catch (...) {
                error = std::current_exception();
            }
        }
        lock.lock();
        if (error && !FError)
            FError = error;
        ++FNext[group];
        while (!FPending.empty() && *std::min_element(FNext.begin(), FNext.end()) > FFirst) {
            FPending.pop_front();
            ++FFirst;
        }
        FChanged.notify_all();
    }
}

void TGroupThreads::RethrowError() {
    if (FError)
        std::rethrow_exception(FError);
}

void TGroupThreads::Post(std::shared_ptr<const TReadingBatch> batch) {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [&] { return FPending.size() < MaxPending || FError; });
    RethrowError();
    FPending.push_back(std::move(batch));
    FChanged.notify_all();
}

void TGroupThreads::WaitIdle() {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [&] { return FPending.empty(); });
    RethrowError();
}
