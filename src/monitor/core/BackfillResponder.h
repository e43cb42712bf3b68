#pragma once
// Answers backfill requests (BackfillRequest.h) from the hourly files, on a thread of its
// own: one request at a time, the others waiting in a short queue. Batches go no faster
// than the rate allows and only while the way out has room, so a backfill never crowds
// out live readings. The files are only read.
#include "BackfillFiles.h"
#include "BackfillRequest.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// Where the answers go: PREFIX/backfill/readings, with acknowledged delivery.
class TBackfillOutput {
public:
    virtual ~TBackfillOutput() = default;
    // Hands one message over; returns at once. Called on the responder's thread and on
    // the thread that calls Request.
    virtual void SendBackfill(std::string payload) = 0;
    // Whether another batch may be handed over now: the earlier ones have left.
    virtual bool BackfillRoom() const = 0;
    // A line for the log (the caller writes it on its own thread).
    virtual void BackfillNote(const std::string& text) = 0;
};

struct TBackfillSettings {
    TBackfillSource Source;
    int32_t Rate = 2000; // readings per second at most
};

class TBackfillResponder {
public:
    static constexpr std::size_t MaxBatchReadings = 500;
    // Requests waiting behind the one being answered; more are refused as "busy".
    static constexpr std::size_t MaxWaiting = 16;
    // Refusals sent per second at most: a flood of bad requests cannot fill the send
    // queue, where live readings wait too. The surplus gets no answer.
    static constexpr int MaxRefusalsPerSecond = 10;

    // nowUtcMs: the wall clock that says what lies in the future; tickMs: a monotonic
    // clock for the pacing. Both are called on the responder's thread and Request's.
    TBackfillResponder(TBackfillSettings settings, TBackfillOutput& output,
                       std::function<int64_t()> nowUtcMs, std::function<int64_t()> tickMs);
    ~TBackfillResponder();
    TBackfillResponder(const TBackfillResponder&) = delete;
    TBackfillResponder& operator=(const TBackfillResponder&) = delete;

    void Start();
    // A request as it arrived. Refused at once (bad, or too many waiting) or queued;
    // returns quickly, so the MQTT client's thread may call it.
    void Request(std::string_view payload);
    // Ends the answer being sent (without its end message: the asker sees it unfinished)
    // and drops the waiting requests; the thread is joined.
    void Stop();

    // Requests answered completely so far.
    uint64_t Answered() const;

private:
    void Run();
    void Answer(const TBackfillRequest& request);
    // Waits until the pacer and the way out let a batch go; false when stopping.
    bool WaitToSend(class TBackfillPacer& pacer);
    void Refuse(const TBackfillCheck& check);

    const TBackfillSettings FSettings;
    TBackfillOutput& FOutput;
    const std::function<int64_t()> FNowUtcMs;
    const std::function<int64_t()> FTickMs;
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<TBackfillRequest> FWaiting; // guarded by FMutex
    bool FStopping = false;                // guarded by FMutex
    uint64_t FAnswered = 0;                // guarded by FMutex
    int64_t FRefusalSecond = INT64_MIN;    // guarded by FMutex
    int FRefusals = 0;                     // in FRefusalSecond; guarded by FMutex
    bool FFloodNoted = false;              // guarded by FMutex
    std::thread FThread;
};
