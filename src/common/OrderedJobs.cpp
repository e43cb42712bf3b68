/*
 * Runs work(i) for items 0 to count-1 on worker threads while finish(i) runs on the calling thread
 * in index order. Workers take the next index from a shared TJobBoard under its lock, store any
 * exception, mark the item done and notify; the caller waits for each index in turn, rethrows its
 * exception or calls finish, then advances Finished. A worker may not start an item Ahead or more
 * past the finished ones. The TWorkers destructor sets Stop and joins the threads on every exit, a
 * rethrow included.
 */
#include "OrderedJobs.h"
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

void RunInline(std::size_t count, const std::function<void(std::size_t)>& work,
               const std::function<void(std::size_t)>& finish) {
    for (std::size_t i = 0; i < count; ++i) {
        work(i);
        finish(i);
    }
}

// The items' shared state; every field is guarded by Lock.
struct TJobBoard {
    std::mutex Lock;
    std::condition_variable Changed;
    std::size_t Next = 0;     // the first item no thread has taken
    std::size_t Finished = 0; // items finished so far
    // A worker may take item i only while i < Finished + Ahead, which bounds how many results wait
    // for finish.
    std::size_t Ahead = 0;
    bool Stop = false;
    std::vector<char> Done;
    std::vector<std::exception_ptr> Errors;
};

void Worker(TJobBoard& board, std::size_t count, const std::function<void(std::size_t)>& work) {
    std::unique_lock<std::mutex> lock(board.Lock);
    for (;;) {
        board.Changed.wait(lock, [&] {
            // Wakes on stop, when no items are left, or when the window past Finished has room:
            // Ahead 4 and Finished 2 allow items up to 5.
            return board.Stop || board.Next >= count || board.Next < board.Finished + board.Ahead;
        });
        if (board.Stop || board.Next >= count)
            return;
        const std::size_t i = board.Next++;
        lock.unlock();
        std::exception_ptr error;
        try {
            work(i);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // Errors and Done are set under the lock together, so the caller never sees an item done
        // without its error.
        board.Errors[i] = error;
        board.Done[i] = 1;
        board.Changed.notify_all();
    }
}

// Stops and joins the workers on every way out.
class TWorkers {
public:
    explicit TWorkers(TJobBoard& board) : FBoard(board) {}
    ~TWorkers() {
        {
            const std::lock_guard<std::mutex> lock(FBoard.Lock);
            FBoard.Stop = true;
        }
        FBoard.Changed.notify_all();
        for (std::thread& thread : FThreads)
            thread.join();
    }
    TWorkers(const TWorkers&) = delete;
    TWorkers& operator=(const TWorkers&) = delete;
    std::vector<std::thread>& Threads() { return FThreads; }

private:
    TJobBoard& FBoard;
    std::vector<std::thread> FThreads;
};

} // namespace

unsigned DefaultJobCount() {
    // hardware_concurrency may report 0 when unknown, and one job is used then.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

void RunOrderedJobs(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& finish) {
    // With one job or at most one item, work and finish run back to back on this thread.
    if (jobs <= 1 || count <= 1) {
        RunInline(count, work, finish);
        return;
    }
    TJobBoard board;
    board.Ahead = OrderedJobSlots(jobs);
    board.Done.assign(count, 0);
    board.Errors.assign(count, nullptr);
    TWorkers workers(board);
    for (unsigned t = 0; t < jobs && t < count; ++t) {
        try {
            workers.Threads().emplace_back(Worker, std::ref(board), count, std::cref(work));
        } catch (const std::system_error&) {
            break; // fewer threads than asked for still get through the items
        }
    }
    // If no thread could be started, everything runs inline, in the same order.
    if (workers.Threads().empty()) {
        RunInline(count, work, finish);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::exception_ptr error;
        {
            std::unique_lock<std::mutex> lock(board.Lock);
            board.Changed.wait(lock, [&] { return board.Done[i] != 0; });
            error = board.Errors[i];
        }
        // Rethrowing leaves the loop before later items are finished; the TWorkers destructor then
        // stops and joins the workers.
        if (error)
            std::rethrow_exception(error);
        finish(i);
        {
            const std::lock_guard<std::mutex> lock(board.Lock);
            // Finished moves only after finish returns, and this widens the window for waiting
            // workers.
            board.Finished = i + 1;
        }
        board.Changed.notify_all();
    }
}
