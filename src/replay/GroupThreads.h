#pragma once
// A thread for each group of pipelines, fed the same batches of readings in turn, so the
// settings combinations of a sweep run on all cores while the sources are read once.
#include "ReplayGroup.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using TReadingBatch = std::vector<TFedReading>;

class TGroupThreads {
public:
    explicit TGroupThreads(const std::vector<TReplayGroup*>& groups);
    // Stops the threads after what they are at, without the batches still waiting.
    ~TGroupThreads();
    TGroupThreads(const TGroupThreads&) = delete;
    TGroupThreads& operator=(const TGroupThreads&) = delete;

    // Every group gets the batch after those posted before. Waits while two batches are
    // still being worked on, so reading gets no further ahead than that. Rethrows what a
    // group threw (a record file that cannot be written).
    void Post(std::shared_ptr<const TReadingBatch> batch);
    // Until every group is through every batch posted; rethrows what a group threw.
    void WaitIdle();

private:
    void Work(std::size_t group);
    void StopAndJoin();
    void RethrowError();

    std::vector<TReplayGroup*> FGroups;
    std::mutex FLock;
    std::condition_variable FChanged;
    // Batches some group has yet to be through; FFirst is the number of the front one.
    std::deque<std::shared_ptr<const TReadingBatch>> FPending;
    std::size_t FFirst = 0;
    std::vector<std::size_t> FNext; // each group's next batch number
    bool FStop = false;
    std::exception_ptr FError;
    std::vector<std::thread> FThreads;
};
