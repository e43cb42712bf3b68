#pragma once
// Threads that feed the same batches of readings, in turn, to every group of pipelines, so
// the settings combinations of a sweep run on all cores while the sources are read once.
//
// A thread takes whichever group is furthest behind and has a batch waiting, feeds it that
// one batch and comes back for the next. No group is tied to a thread: when combinations
// cost different amounts (one records far more events than another), the threads still
// finish together, and a thread waits only when every group is through all it was given.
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
    // threads: how many to start (at least one).
    TGroupThreads(const std::vector<TReplayGroup*>& groups, std::size_t threads);
    // Stops the threads after what they are at, without the batches still waiting.
    ~TGroupThreads();
    TGroupThreads(const TGroupThreads&) = delete;
    TGroupThreads& operator=(const TGroupThreads&) = delete;

    // Every group gets the batch after those posted before, in that order. Waits while
    // MaxPending batches are still being worked on, so reading gets no further ahead than
    // that. Rethrows what a group threw (a record file that cannot be written).
    void Post(std::shared_ptr<const TReadingBatch> batch);
    // Until every group is through every batch posted; rethrows what a group threw.
    void WaitIdle();

    // Enough for the reader to stay ahead while it shares the cores with the groups.
    static constexpr std::size_t MaxPending = 8;

private:
    void Work();
    // The group furthest behind that is free and has a batch waiting; Groups.size() when
    // none has. Called with FLock held.
    std::size_t NextGroup() const;
    bool Release(std::size_t group);
    void StopAndJoin();
    void RethrowError();

    std::vector<TReplayGroup*> FGroups;
    std::mutex FLock;
    std::condition_variable FWork; // a batch was posted, or the threads are to stop
    std::condition_variable FDone; // a group finished a batch, or failed
    // Batches some group has yet to be through; FFirst is the number of the front one.
    std::deque<std::shared_ptr<const TReadingBatch>> FPending;
    std::size_t FFirst = 0;
    std::vector<std::size_t> FNext; // each group's next batch number
    std::vector<bool> FBusy;        // a thread is feeding the group
    bool FStop = false;
    std::exception_ptr FError;
    std::vector<std::thread> FThreads;
};
