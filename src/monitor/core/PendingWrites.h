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
// When the file system has no room for a run, the run goes in pieces: each piece that
// finds no room is halved, down to one line, and each piece that fits lets the next one
// be twice as long. So whatever space appears is filled at the next try, with whole lines
// in their order, and a small piece that fails costs little while the disk stays full.
//
// The first failure is reported with its reason; further failures are counted and
// summarised at most once a minute; when nothing waits any more, one message says that
// writing works again, after how many failures, with how many lines written from memory
// and dropped.
#include "DateTime.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TPendingWrites {
public:
    static constexpr int64_t RetryMs = 1000;
    static constexpr int64_t SummaryMs = 60000;
    // At the end of a run, how often the last tries come.
    static constexpr unsigned ExitRetryMs = 250;

    // Appends lines, each ending in CR LF, to a file: all of them or none. Throws
    // EFileError on failure.
    using TLinesWriter = std::function<void(const std::string& file, std::string_view lines)>;

    // report receives every failure message and the recovery message; status the counts
    // whenever they change.
    TPendingWrites(std::function<void(const std::string&)> report,
                   std::function<void(std::size_t waiting, int64_t dropped)> status);

    // Where lines go; AppendLines with a byte-order mark for new files unless replaced.
    void SetWriter(TLinesWriter writer);

    // The most lines kept (at least 1); a smaller capacity drops the oldest at once.
    void SetCapacity(std::size_t lines);
    std::size_t Capacity() const { return FCapacity; }

    // Appends the line of a reading taken at readingTime (without its CR LF) to file, or
    // keeps it when lines wait or the write fails.
    void Append(const std::string& file, std::string_view line, TDateTime readingTime);
    // Keeps a line whose own write has already failed and been reported (a trigger record
    // after its attempts); it is written with the others.
    void Keep(const std::string& file, std::string_view line);
    // Tries the waiting lines again once RetryMs have passed since the last try (the
    // clock's tick), and summarises failures that are a minute old.
    void Retry();
    // The end of a run: tries the waiting lines at once and then every ExitRetryMs, calling
    // pause in between, until none waits or withinMs have passed on the clock's tick.
    // True when none waits.
    bool WriteBeforeExit(int64_t withinMs, const std::function<void(unsigned ms)>& pause);

    // What still waits: readings with the times of the oldest and the newest, and other
    // lines (trigger records).
    struct TWaitingLines {
        std::size_t Readings = 0;
        TDateTime FirstReading = 0;
        TDateTime LastReading = 0;
        std::size_t OtherLines = 0;
    };
    TWaitingLines WaitingLines() const;
    // What still waits, as lost at the end of a run: "N readings from T1 to T2 could not be
    // written to FOLDER and are lost", and a line for the trigger records; none when
    // nothing waits. Times as "yyyy-mm-dd hh:nn:ss.zzz", with " UTC" when useUTC.
    std::vector<std::string> LossReport(const std::string& folder, bool useUTC) const;

    // The lines waiting for file, in their order, each ending in CR LF.
    std::string WaitingText(const std::string& file) const;

    std::size_t Waiting() const { return FWaiting; }
    int64_t Dropped() const { return FDropped; }

private:
    // Consecutive lines of one file and one kind: text of whole CR LF lines, of which the
    // first Offset bytes are gone (dropped or written).
    struct TRun {
        std::string File;
        bool Readings = false;
        std::string Text;
        std::size_t Offset = 0;
        std::size_t Lines = 0;
        std::deque<TDateTime> Times; // readings: the time of each line still here
    };

    void Add(const std::string& file, std::string_view line, bool reading, TDateTime time);
    void DropOldest();
    // Takes the first count lines of the run away; their text ends at byte end.
    void TakeFront(TRun& run, std::size_t count, std::size_t end);
    // Writes what it can; true when nothing waits any more.
    bool Flush();
    // Writes the run, in pieces when the file system has no room for all of it; false with
    // the reason when some of it is still waiting.
    bool WriteRun(TRun& run, std::string& reason);
    void Failed(const std::string& reason);
    void Recovered();
    void ShowStatus();

    std::function<void(const std::string&)> FReport;
    std::function<void(std::size_t, int64_t)> FStatus;
    TLinesWriter FWriter;
    std::deque<TRun> FRuns;
    std::size_t FCapacity = 1;
    std::size_t FWaiting = 0;
    int64_t FDropped = 0;
    int64_t FLastTryMs = 0;
    // The most lines in one append since the file system had no room; 0: no limit.
    std::size_t FPieceLines = 0;

    // Failures since writing last worked, and those not yet reported.
    int64_t FFailures = 0;
    int64_t FUnreported = 0;
    int64_t FLastReportMs = 0;
    std::string FLastReason;
    // Lines written from memory and dropped since the first failure.
    std::size_t FWrittenLater = 0;
    int64_t FDroppedAtFirstFailure = 0;
};
