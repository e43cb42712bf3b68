/*
 * Requests arrive on the caller's thread and are checked at once, then either queued in FWaiting
 * or refused. One worker thread, started by Start, takes them one at a time and answers each by
 * reading the hourly files into batches of up to MaxBatchReadings. Each batch first waits in
 * WaitToSend for both the pacer and the output's room. FWake wakes that wait and the queue wait
 * when a request arrives or Stop is called. FMutex guards the queue, the stop flag, the refusal
 * counters and the answered count, while file reading and SendBackfill run without it.
 */
#include "BackfillResponder.h"

#include "BackfillPacer.h"
#include "DateTime.h"
#include "PublishPayload.h"

#include <algorithm>
#include <chrono>

namespace {
// How often a wait for room looks again; a stop ends it at once.
constexpr int64_t RoomPollMs = 20;
} // namespace

TBackfillResponder::TBackfillResponder(TBackfillSettings settings, TBackfillOutput& output,
                                       std::function<int64_t()> nowUtcMs,
                                       std::function<int64_t()> tickMs)
    : FSettings(std::move(settings)), FOutput(output), FNowUtcMs(std::move(nowUtcMs)),
      FTickMs(std::move(tickMs)) {}

TBackfillResponder::~TBackfillResponder() {
    Stop();
}

void TBackfillResponder::Start() {
    // A second Start while the thread runs does nothing.
    if (FThread.joinable())
        return;
    {
        const std::lock_guard lock(FMutex);
        // Cleared so that Start after Stop, whose thread is joined and no longer joinable, can run
        // again.
        FStopping = false;
    }
    FThread = std::thread(&TBackfillResponder::Run, this);
}

void TBackfillResponder::Request(std::string_view payload) {
    TBackfillCheck check = CheckBackfillRequest(payload, FNowUtcMs());
    if (check.Request) {
        const std::lock_guard lock(FMutex);
        if (!FStopping && FWaiting.size() < MaxWaiting) {
            FWaiting.push_back(std::move(*check.Request));
            FWake.notify_all();
            return;
        }
        // A valid request that cannot be queued is refused with this reason in place of a check
        // error.
        check.Error = FStopping ? "the monitor is stopping" : "busy";
    }
    Refuse(check);
}

void TBackfillResponder::Refuse(const TBackfillCheck& check) {
    {
        const std::lock_guard lock(FMutex);
        // Refusals are counted per whole second of the tick clock; for example, ticks 12000 to
        // 12999 share second 12, and the 11th refusal in it gets no answer.
        const int64_t second = FTickMs() / 1000;
        if (second != FRefusalSecond) {
            FRefusalSecond = second;
            FRefusals = 0;
        }
        if (++FRefusals > MaxRefusalsPerSecond) {
            // FFloodNoted is never reset, so this note is written at most once per responder.
            if (!FFloodNoted)
                FOutput.BackfillNote("backfill requests are refused faster than " +
                                     std::to_string(MaxRefusalsPerSecond) +
                                     " a second; the surplus gets no answer");
            FFloodNoted = true;
            return;
        }
    }
    FOutput.SendBackfill(BackfillErrorPayload(check.Id, check.Error));
}

void TBackfillResponder::Stop() {
    {
        const std::lock_guard lock(FMutex);
        FStopping = true;
        // Waiting requests are dropped unanswered; the one being answered ends at its next wait
        // for a batch.
        FWaiting.clear();
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

uint64_t TBackfillResponder::Answered() const {
    const std::lock_guard lock(FMutex);
    return FAnswered;
}

void TBackfillResponder::Run() {
    for (;;) {
        TBackfillRequest request;
        {
            std::unique_lock lock(FMutex);
            // Stop wins over queued requests, and the predicate makes a spurious wakeup go back to
            // waiting.
            FWake.wait(lock, [this] { return FStopping || !FWaiting.empty(); });
            if (FStopping)
                return;
            request = std::move(FWaiting.front());
            FWaiting.pop_front();
        }
        Answer(request);
    }
}

bool TBackfillResponder::WaitToSend(TBackfillPacer& pacer) {
    std::unique_lock lock(FMutex);
    for (;;) {
        if (FStopping)
            return false;
        const int64_t wait = pacer.WaitMs(FTickMs());
        const bool room = FOutput.BackfillRoom();
        if (wait == 0 && room)
            return true;
        // With room, sleep the pacer's wait; without room, sleep at most RoomPollMs, since nothing
        // notifies when room appears. For example, a wait of 100 with no room sleeps 20, and a
        // wait of 0 with no room sleeps 20.
        const int64_t ms = wait > 0 ? std::min(wait, room ? wait : RoomPollMs) : RoomPollMs;
        // The predicate lets Stop end the sleep at once; a notify from a new request only causes
        // another look.
        FWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FStopping; });
    }
}

void TBackfillResponder::Answer(const TBackfillRequest& request) {
    TBackfillPacer pacer(FSettings.Rate);
    const std::string start = BackfillBatchStart(request.Id);
    std::string batch;
    std::size_t inBatch = 0;
    uint64_t count = 0;
    bool stopped = false;
    const auto send = [&] {
        if (!WaitToSend(pacer)) {
            stopped = true;
            return false;
        }
        // The pacer is charged at the moment of handing over, after the wait, with the batch's
        // reading count.
        pacer.Sent(FTickMs(), static_cast<int64_t>(inBatch));
        FOutput.SendBackfill(start + batch + BackfillBatchEnd);
        batch.clear();
        inBatch = 0;
        return true;
    };
    const std::vector<std::string> problems =
        ReadBackfillRange(FSettings.Source, request.FromMs, request.ToMs,
                          [&](int64_t utcMs, std::string_view line, uint32_t occurrence) {
                              if (inBatch > 0)
                                  batch += ", ";
                              batch += ReadingPayload(UnixMsToDateTime(utcMs), line, 0, occurrence);
                              ++inBatch;
                              ++count;
                              // A full batch is sent from inside the reading; a stop makes send
                              // return false, which ends the reading.
                              return inBatch < MaxBatchReadings || send();
                          });
    for (const std::string& problem : problems)
        FOutput.BackfillNote("backfill " + request.Id + ": " + problem);
    // After a stop, whether during reading or at the last partial batch, no end message is sent
    // and FAnswered is not raised; file problems have been noted already.
    if (stopped || (inBatch > 0 && !send()))
        return;
    // count covers every reading put into a batch; an empty range sends no batch and ends with
    // count 0.
    FOutput.SendBackfill(BackfillEndPayload(request.Id, count));
    FOutput.BackfillNote("backfill " + request.Id + ": " + std::to_string(count) +
                         " readings from " + IsoUtcText(UnixMsToDateTime(request.FromMs)) + " to " +
                         IsoUtcText(UnixMsToDateTime(request.ToMs)) + " sent again");
    const std::lock_guard lock(FMutex);
    ++FAnswered;
}
