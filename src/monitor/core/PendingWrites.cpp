#include "PendingWrites.h"

#include "Clock.h"
#include "TextFile.h"

#include <algorithm>
#include <vector>

TPendingWrites::TPendingWrites(std::function<void(const std::string&)> report,
                               std::function<void(std::size_t, int64_t)> status)
    : FReport(std::move(report)), FStatus(std::move(status)) {}

void TPendingWrites::SetCapacity(std::size_t lines) {
    FCapacity = std::max<std::size_t>(lines, 1);
    if (FWaiting <= FCapacity)
        return;
    while (FWaiting > FCapacity)
        DropOldest();
    ShowStatus();
}

void TPendingWrites::Append(const std::string& file, std::string_view line) {
    if (FWaiting == 0) {
        try {
            AppendLines(file, std::string(line) + "\r\n", true);
            if (FFailures > 0)
                Recovered();
            return;
        } catch (const EFileError& e) {
            FLastTryMs = Clock().TickMs();
            Failed(e.what());
        }
        Add(file, line);
        ShowStatus();
        return;
    }
    Add(file, line);
    Retry();
    ShowStatus();
}

void TPendingWrites::Keep(const std::string& file, std::string_view line) {
    Add(file, line);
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
    if (FUnreported > 0 && now - FLastReportMs >= SummaryMs) {
        FReport("File write error: " + std::to_string(FUnreported) +
                " more failures in the last minute, the last: " + FLastReason);
        FUnreported = 0;
        FLastReportMs = now;
    }
}

void TPendingWrites::Add(const std::string& file, std::string_view line) {
    if (FRuns.empty() || FRuns.back().File != file)
        FRuns.push_back(TRun{file, {}, 0, 0});
    TRun& run = FRuns.back();
    run.Text.append(line);
    run.Text += "\r\n";
    ++run.Lines;
    ++FWaiting;
    while (FWaiting > FCapacity)
        DropOldest();
}

void TPendingWrites::DropOldest() {
    TRun& run = FRuns.front();
    run.Offset = run.Text.find("\r\n", run.Offset) + 2;
    --run.Lines;
    --FWaiting;
    ++FDropped;
    if (run.Lines == 0) {
        FRuns.pop_front();
    } else if (run.Offset > (std::size_t{1} << 16) && run.Offset > run.Text.size() / 2) {
        run.Text.erase(0, run.Offset); // keep dropping cheap without holding dead text
        run.Offset = 0;
    }
}

bool TPendingWrites::Flush() {
    std::vector<std::string> failedFiles; // their later runs wait too, to keep the order
    for (auto run = FRuns.begin(); run != FRuns.end();) {
        if (std::find(failedFiles.begin(), failedFiles.end(), run->File) != failedFiles.end()) {
            ++run;
            continue;
        }
        try {
            AppendLines(run->File, std::string_view(run->Text).substr(run->Offset), true);
        } catch (const EFileError& e) {
            if (failedFiles.empty())
                Failed(e.what());
            failedFiles.push_back(run->File);
            ++run;
            continue;
        }
        FWaiting -= run->Lines;
        FWrittenLater += run->Lines;
        run = FRuns.erase(run);
    }
    return FRuns.empty();
}

void TPendingWrites::Failed(const std::string& reason) {
    FLastReason = reason;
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
    if (FFailures == 0)
        return;
    FReport("Data files written again after " + std::to_string(FFailures) +
            (FFailures == 1 ? " failure (" : " failures (") + std::to_string(FWrittenLater) +
            " waiting lines written, " + std::to_string(FDropped - FDroppedAtFirstFailure) +
            " dropped).");
    FFailures = 0;
    FUnreported = 0;
}

void TPendingWrites::ShowStatus() {
    if (FStatus)
        FStatus(FWaiting, FDropped);
}
