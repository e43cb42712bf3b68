/*
 * Worker threads share one lock-guarded state: the deque of pending batches, each group's next
 * batch number and its busy flag. A worker picks the free group furthest behind, copies the batch
 * pointer, and feeds that group without the lock. It then advances the group and drops batches
 * every group is through. Post blocks the reader while MaxPending batches wait, and WaitIdle
 * blocks until the deque is empty. The first exception thrown by a group is kept and rethrown to
 * the reader.
 */
#include "GroupThreads.h"

#include <algorithm>

TGroupThreads::TGroupThreads(const std::vector<TReplayGroup*>& groups, std::size_t threads)
    : FGroups(groups), FNext(groups.size(), 0), FBusy(groups.size(), false) {
    try {
        // At least one thread is started, even when threads is 0.
        for (std::size_t t = 0; t < std::max<std::size_t>(threads, 1); ++t)
            FThreads.emplace_back(&TGroupThreads::Work, this);
    } catch (...) {
        // Threads already started are stopped and joined before the exception leaves, so none of
        // them runs on an object that was never constructed.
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
        // FStop is set under the lock, so a worker checking the wait predicate cannot miss it.
        FStop = true;
    }
    FWork.notify_all();
    for (std::thread& thread : FThreads)
        if (thread.joinable())
            thread.join();
}

std::size_t TGroupThreads::NextGroup() const {
    // posted is the number of every batch posted so far. Group g has work when FNext[g] < posted.
    const std::size_t posted = FFirst + FPending.size();
    std::size_t best = FGroups.size();
    for (std::size_t g = 0; g < FGroups.size(); ++g)
        if (!FBusy[g] && FNext[g] < posted && (best == FGroups.size() || FNext[g] < FNext[best]))
            best = g;
    return best;
}

// A group through a batch: the batches every group is through leave the queue. True when
// one did.
bool TGroupThreads::Release(std::size_t group) {
    FBusy[group] = false;
    ++FNext[group];
    // Every group has finished every batch below the smallest FNext. With FNext {5, 6} and FFirst
    // 4, one batch leaves and FFirst becomes 5.
    const std::size_t oldest = *std::min_element(FNext.begin(), FNext.end());
    bool left = false;
    while (!FPending.empty() && oldest > FFirst) {
        FPending.pop_front();
        ++FFirst;
        left = true;
    }
    return left;
}

void TGroupThreads::Work() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        std::size_t group = FGroups.size();
        // The predicate stores the chosen group, so no second search is needed after waking.
        FWork.wait(lock, [&] { return FStop || (group = NextGroup()) < FGroups.size(); });
        if (FStop)
            return;
        FBusy[group] = true;
        // FNext[group] is never below FFirst, because FFirst only advances to the minimum of
        // FNext, so the index is in range. The shared_ptr copy keeps the batch usable once the
        // lock is released.
        const std::shared_ptr<const TReadingBatch> batch = FPending[FNext[group] - FFirst];
        const bool failed = FError != nullptr;
        lock.unlock();
        std::exception_ptr error;
        if (!failed) { // after an error the batches are only let through
            try {
                const TGroupClockInUse clock(*FGroups[group]);
                for (const TFedReading& fed : *batch)
                    FGroups[group]->Feed(fed);
            } catch (...) {
                error = std::current_exception();
            }
        }
        lock.lock();
        // Only the first error is kept. Later groups skip feeding but still release their batches,
        // so FPending drains and WaitIdle returns.
        const bool failedNow = error && !FError;
        if (failedNow)
            FError = error;
        // The reader waits for room or for the end: waking it after every group's batch
        // took a core from the groups a thousand times a day of readings.
        if (Release(group) || failedNow)
            FDone.notify_all();
    }
}

void TGroupThreads::RethrowError() {
    if (FError)
        std::rethrow_exception(FError);
}

void TGroupThreads::Post(std::shared_ptr<const TReadingBatch> batch) {
    std::unique_lock<std::mutex> lock(FLock);
    // An error also ends the wait, so the reader is not left waiting on threads that no longer
    // feed.
    FDone.wait(lock, [&] { return FPending.size() < MaxPending || FError; });
    RethrowError();
    FPending.push_back(std::move(batch));
    FWork.notify_all();
}

void TGroupThreads::WaitIdle() {
    std::unique_lock<std::mutex> lock(FLock);
    // The wait ends once every group has finished every posted batch.
    FDone.wait(lock, [&] { return FPending.empty(); });
    RethrowError();
}
