/*
 * Holds data-file lines whose writes failed, grouped into runs of consecutive lines that share one
 * file and one kind, and drains them in arrival order. Append and Keep add lines through Add,
 * which enforces the capacity through DropOldest. Retry and WriteBeforeExit drain through Flush:
 * WriteRun writes each run, and TakeFront removes written or dropped lines by advancing the run's
 * Offset. Failed and Recovered keep the failure counters behind the report callback, and
 * ShowStatus passes the waiting and dropped counts on.
 */
#include "PendingWrites.h"

#include "Clock.h"
#include "DateTimeFormat.h"
#include "FormatSettings.h"
#include "TextFile.h"

#include <algorithm>
#include <vector>

namespace {

void AppendToDataFile(const std::string& file, std::string_view lines) {
    // The true asks AppendLines for a byte-order mark when it creates a file.
    AppendLines(file, lines, true);
}

// Where the first count lines of text, from byte offset on, end.
std::size_t EndOfLines(const std::string& text, std::size_t offset, std::size_t count) {
    // Relies on each run's text holding only whole CR LF lines from offset on, so each search
    // finds a line end.
    std::size_t end = offset;
    for (std::size_t i = 0; i < count; ++i)
        end = text.find("\r\n", end) + 2;
    return end;
}

} // namespace

TPendingWrites::TPendingWrites(std::function<void(const std::string&)> report,
                               std::function<void(std::size_t, int64_t)> status)
    : FReport(std::move(report)), FStatus(std::move(status)), FWriter(AppendToDataFile) {}

void TPendingWrites::SetWriter(TLinesWriter writer) {
    // An empty writer puts the default back, so FWriter can always be called.
    FWriter = writer ? std::move(writer) : AppendToDataFile;
}

void TPendingWrites::SetCapacity(std::size_t lines) {
    FCapacity = std::max<std::size_t>(lines, 1);
    if (FWaiting <= FCapacity)
        return;
    // Lowering the capacity drops the oldest lines at once; raising it drops nothing and skips the
    // status call.
    while (FWaiting > FCapacity)
        DropOldest();
    ShowStatus();
}

void TPendingWrites::Append(const std::string& file, std::string_view line, TDateTime readingTime) {
    // The only direct write: once anything waits, a new line must queue behind it so that each
    // file keeps its lines in order.
    if (FWaiting == 0) {
        try {
            FWriter(file, std::string(line) + "\r\n");
            if (FFailures > 0)
                Recovered();
            return;
        } catch (const EFileError& e) {
            // Stamping the try time makes Retry wait a full RetryMs before trying the queue.
            FLastTryMs = Clock().TickMs();
            Failed(e.what());
        }
        Add(file, line, true, readingTime);
        ShowStatus();
        return;
    }
    // The line joins the queue before the retry, so it can go out in the same append as the older
    // lines of its file.
    Add(file, line, true, readingTime);
    Retry();
    ShowStatus();
}

void TPendingWrites::Keep(const std::string& file, std::string_view line) {
    Add(file, line, false, 0);
    ShowStatus();
}

void TPendingWrites::Retry() {
    const int64_t now = Clock().TickMs();
    if (FWaiting > 0 && now - FLastTryMs >= RetryMs) {
        FLastTryMs = now;
        if (Flush()) {
            Recovered();
            ShowStatus();
            return;
        }
        ShowStatus();
    }
    // The summary depends only on its own minute, so failures are still summarised while a retry
    // is not yet due.
    if (FUnreported > 0 && now - FLastReportMs >= SummaryMs) {
        FReport("File write error: " + std::to_string(FUnreported) +
                " more failures in the last minute, the last: " + FLastReason);
        FUnreported = 0;
        FLastReportMs = now;
    }
}

bool TPendingWrites::WriteBeforeExit(int64_t withinMs,
                                     const std::function<void(unsigned ms)>& pause) {
    const int64_t start = Clock().TickMs();
    // Counted as well: a pause that returns early (a stop already requested) or a clock
    // that does not move must not keep the program from ending.
    const int64_t mostPauses = withinMs / ExitRetryMs;
    for (int64_t pauses = 0;; ++pauses) {
        if (FWaiting == 0)
            return true;
        // Sets the try time so that a later Retry counts its interval from this try.
        FLastTryMs = Clock().TickMs();
        const bool done = Flush();
        if (done)
            Recovered();
        ShowStatus();
        if (done)
            return true;
        const int64_t left = start + withinMs - Clock().TickMs();
        if (left <= 0 || pauses >= mostPauses)
            return false;
        pause(static_cast<unsigned>(std::min<int64_t>(left, ExitRetryMs)));
    }
}

TPendingWrites::TWaitingLines TPendingWrites::WaitingLines() const {
    TWaitingLines waiting;
    for (const TRun& run : FRuns) {
        if (!run.Readings) {
            waiting.OtherLines += run.Lines;
            continue;
        }
        // Runs are in arrival order, so the first reading run holds the oldest time and the last
        // one the newest.
        if (waiting.Readings == 0)
            waiting.FirstReading = run.Times.front();
        waiting.LastReading = run.Times.back();
        waiting.Readings += run.Lines;
    }
    return waiting;
}

std::string TPendingWrites::WaitingText(const std::string& file) const {
    std::string text;
    for (const TRun& run : FRuns)
        if (run.File == file)
            text.append(run.Text, run.Offset);
    return text;
}

std::vector<std::string> TPendingWrites::LossReport(const std::string& folder, bool useUTC) const {
    const TWaitingLines waiting = WaitingLines();
    const std::string where = folder.empty() ? "the working folder" : folder;
    const auto time = [useUTC](TDateTime t) {
        return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t, MachineFormat()) +
               (useUTC ? " UTC" : "");
    };
    std::vector<std::string> report;
    if (waiting.Readings > 0)
        report.push_back(std::to_string(waiting.Readings) +
                         (waiting.Readings == 1 ? " reading from " : " readings from ") +
                         time(waiting.FirstReading) + " to " + time(waiting.LastReading) +
                         " could not be written to " + where + " and are lost");
    if (waiting.OtherLines > 0)
        report.push_back(std::to_string(waiting.OtherLines) +
                         (waiting.OtherLines == 1 ? " trigger record" : " trigger records") +
                         " could not be written to " + where + " and are lost");
    return report;
}

void TPendingWrites::Add(const std::string& file, std::string_view line, bool reading,
                         TDateTime time) {
    // A change of file or of kind starts a new run. Example: reading A, reading A, record A,
    // reading A makes three runs.
    if (FRuns.empty() || FRuns.back().File != file || FRuns.back().Readings != reading)
        FRuns.push_back(TRun{file, reading, {}, 0, 0, {}});
    TRun& run = FRuns.back();
    run.Text.append(line);
    run.Text += "\r\n";
    ++run.Lines;
    if (reading)
        run.Times.push_back(time);
    ++FWaiting;
    // Dropping can remove lines of other runs, or this new line itself when the capacity is 1 and
    // it is the only line.
    while (FWaiting > FCapacity)
        DropOldest();
}

void TPendingWrites::DropOldest() {
    TRun& run = FRuns.front();
    // Drops exactly one line, at the front of the oldest run; an empty run is removed so that
    // front() always has lines.
    TakeFront(run, 1, EndOfLines(run.Text, run.Offset, 1));
    ++FDropped;
    if (run.Lines == 0)
        FRuns.pop_front();
}

void TPendingWrites::TakeFront(TRun& run, std::size_t count, std::size_t end) {
    run.Offset = end;
    run.Lines -= count;
    FWaiting -= count;
    if (run.Readings)
        run.Times.erase(run.Times.begin(), run.Times.begin() + static_cast<std::ptrdiff_t>(count));
    // Compacts only when over 64 KiB is dead and it is more than half the text. Example: 70 000
    // bytes taken from a 100 000-byte text erases them.
    if (run.Offset > (std::size_t{1} << 16) && run.Offset > run.Text.size() / 2) {
        run.Text.erase(0, run.Offset); // keep taking cheap without holding dead text
        run.Offset = 0;
    }
}

bool TPendingWrites::Flush() {
    std::vector<std::string> failedFiles; // their later runs wait too, to keep the order
    for (auto run = FRuns.begin(); run != FRuns.end();) {
        // Once one run of a file fails, its later runs are skipped too, so that no later line
        // lands before an earlier one.
        if (std::find(failedFiles.begin(), failedFiles.end(), run->File) != failedFiles.end()) {
            ++run;
            continue;
        }
        std::string reason;
        if (!WriteRun(*run, reason)) {
            // Counts one failure per flush, whatever the number of files that fail.
            if (failedFiles.empty())
                Failed(reason);
            failedFiles.push_back(run->File);
            ++run;
            continue;
        }
        // erase returns the next run, so the loop continues without incrementing.
        run = FRuns.erase(run);
    }
    return FRuns.empty();
}

bool TPendingWrites::WriteRun(TRun& run, std::string& reason) {
    while (run.Lines > 0) {
        // FPieceLines 0 means the whole run is written in one append.
        const std::size_t lines = FPieceLines == 0 ? run.Lines : std::min(FPieceLines, run.Lines);
        const std::size_t end = EndOfLines(run.Text, run.Offset, lines);
        try {
            FWriter(run.File, std::string_view(run.Text).substr(run.Offset, end - run.Offset));
        } catch (const EFileError& e) {
            // Halving on no room. Example: a piece of 8 lines fails, then 4, then 2; a failing
            // piece of 1 line sets the limit to 1 and gives up until the next try.
            if (e.NoRoom() && lines > 1) {
                FPieceLines = lines / 2;
                continue;
            }
            if (e.NoRoom())
                FPieceLines = 1;
            reason = e.what();
            return false;
        }
        TakeFront(run, lines, end);
        // Counts the lines written from memory for the recovery message.
        FWrittenLater += lines;
        if (FPieceLines != 0)
            FPieceLines = std::min(FPieceLines * 2, FCapacity);
    }
    return true;
}

void TPendingWrites::Failed(const std::string& reason) {
    FLastReason = reason;
    // Only the first failure since writing last worked is reported at once, and it resets the
    // counts for the recovery message; later ones wait for the minute summary.
    if (FFailures++ == 0) {
        FReport("File write error: " + reason);
        FLastReportMs = Clock().TickMs();
        FWrittenLater = 0;
        FDroppedAtFirstFailure = FDropped;
        return;
    }
    ++FUnreported;
}

void TPendingWrites::Recovered() {
    // The piece limit is cleared even when no failure was counted, so the next run is written
    // whole.
    FPieceLines = 0;
    if (FFailures == 0)
        return;
    // The dropped count is the difference from the count at the first failure, so it covers only
    // drops since then.
    FReport("Data files written again after " + std::to_string(FFailures) +
            (FFailures == 1 ? " failure (" : " failures (") + std::to_string(FWrittenLater) +
            " waiting lines written, " + std::to_string(FDropped - FDroppedAtFirstFailure) +
            " dropped).");
    FFailures = 0;
    FUnreported = 0;
}

void TPendingWrites::ShowStatus() {
    // The status callback may be empty, and then nothing is shown.
    if (FStatus)
        FStatus(FWaiting, FDropped);
}
