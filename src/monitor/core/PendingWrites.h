#pragma once
// Lines of the data files (hourly readings, trigger records) that could not be written,
// kept in memory in arrival order until their files take them again, and the reports of
// the failures.
//
// A line goes straight to its file while nothing waits. Once a write fails, the line waits,
// and so does every later line, so that each file keeps its lines in order; the waiting
// lines are tried again at most once a second, oldest first, each file's run of lines in
// one append (all or nothing, see AppendLines). A file that still fails holds back only
// its own lines. Beyond the capacity the oldest lines are dropped and counted.
//
// The first failure is reported with its reason; further failures are counted and
// summarised at most once a minute; when nothing waits any more, one message says that
// writing works again, after how many failures, with how many lines written from memory
// and dropped.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

class TPendingWrites {
public:
    static constexpr int64_t RetryMs = 1000;
    static constexpr int64_t SummaryMs = 60000;

    // report receives every failure message and the recovery message; status the counts
    // whenever they change.
    TPendingWrites(std::function<void(const std::string&)> report,
                   std::function<void(std::size_t waiting, int64_t dropped)> status);

    // The most lines kept (at least 1); a smaller capacity drops the oldest at once.
    void SetCapacity(std::size_t lines);
    std::size_t Capacity() const { return FCapacity; }

    // Appends line (without its CR LF) to file, or keeps it when lines wait or the write
    // fails.
    void Append(const std::string& file, std::string_view line);
    // Keeps a line whose own write has already failed and been reported (a trigger record
    // after its attempts); it is written with the others.
    void Keep(const std::string& file, std::string_view line);
    // Tries the waiting lines again once RetryMs have passed since the last try (the
    // clock's tick), and summarises failures that are a minute old.
    void Retry();

    std::size_t Waiting() const { return FWaiting; }
    int64_t Dropped() const { return FDropped; }

private:
    // Consecutive lines of one file: text of whole CR LF lines, of which the first
    // FOffset bytes are already dropped.
    struct TRun {
        std::string File;
        std::string Text;
        std::size_t Offset = 0;
        std::size_t Lines = 0;
    };

    void Add(const std::string& file, std::string_view line);
    void DropOldest();
    // Writes what it can; true when nothing waits any more.
    bool Flush();
    void Failed(const std::string& reason);
    void Recovered();
    void ShowStatus();

    std::function<void(const std::string&)> FReport;
    std::function<void(std::size_t, int64_t)> FStatus;
    std::deque<TRun> FRuns;
    std::size_t FCapacity = 1;
    std::size_t FWaiting = 0;
    int64_t FDropped = 0;
    int64_t FLastTryMs = 0;

    // Failures since writing last worked, and those not yet reported.
    int64_t FFailures = 0;
    int64_t FUnreported = 0;
    int64_t FLastReportMs = 0;
    std::string FLastReason;
    // Lines written from memory and dropped since the first failure.
    std::size_t FWrittenLater = 0;
    int64_t FDroppedAtFirstFailure = 0;
};
