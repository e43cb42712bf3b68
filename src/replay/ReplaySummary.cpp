/*
 * Builds the texts a replay reports from counters kept by the run and its pipelines: the input
 * counts, one pipeline's events per kind and per day with the triggers left active, and a sweep
 * table with one row per combination. CountsText joins the nonzero counts of one event-count array
 * and serves both the summary and its per-day lines. SweepTable lays out every row first, then
 * pads each column to its widest cell, header included. RecordedTimeText turns a millisecond time
 * stamp into the date-time text these reports show.
 */
#include "ReplaySummary.h"

#include "DateTimeFormat.h"
#include "FormatSettings.h"

#include <algorithm>

namespace {

// Text already as wide as the column or wider is returned whole, so a wide cell is never cut;
// Pad("12", 4) gives "12  ".
std::string Pad(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string CountsText(const TEventCounts& counts) {
    std::string text;
    // Only kinds with a nonzero count are listed, in kind order and joined by ", "; when every
    // count is zero the text is "none".
    for (int kind = 0; kind < EventKindCount; ++kind) {
        if (counts[kind] == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += std::string(EventKindName(kind)) + " " + std::to_string(counts[kind]);
    }
    return text.empty() ? "none" : text;
}

} // namespace

std::string RecordedTimeText(int64_t ms) {
    // Dividing by MsPerDay gives the day-based date value FormatDateTime takes; MachineFormat is
    // passed, not the user's format.
    return FormatDateTime("yyyy-mm-dd hh:nn:ss", static_cast<double>(ms) / MsPerDay,
                          MachineFormat());
}

std::string InputSummary(const TInputCounts& c) {
    std::string text =
        "Readings: " + std::to_string(c.Readings) + " from " + std::to_string(c.Files) + " file(s)";
    if (c.UnreadableFiles)
        text += ", " + std::to_string(c.UnreadableFiles) + " file(s) unreadable";
    text += "\nSkipped: " + std::to_string(c.BadLines) + " bad line(s), " +
            std::to_string(c.OutOfRange) + " out of 20..100 Hz, " + std::to_string(c.Repeated) +
            " repeated and " + std::to_string(c.Backwards) + " backward time stamp(s)\n";
    text += "Gaps: " + std::to_string(c.Gaps) + "\n";
    return text;
}

std::string EventSummary(const TReplayPipeline& pipeline) {
    const TEventCounts& events = pipeline.EventCounts();
    long long total = 0;
    for (long long n : events)
        total += n;
    std::string text = "Events: " + std::to_string(total);
    // The per-kind breakdown appears only when some event happened, so an empty run reads just
    // "Events: 0".
    if (total)
        text += " (" + CountsText(events) + ")";
    text += "\n";
    for (const auto& [day, counts] : pipeline.EventsPerDay())
        text += "  " + day + ": " + CountsText(counts) + "\n";
    // Triggers still picked up when the readings ran out; each is shown with its kind and its
    // pick-up time.
    const auto active = pipeline.ActiveTriggers();
    if (active.empty()) {
        text += "Still active at the end: none\n";
    } else {
        text += "Still active at the end (never recorded):\n";
        for (const auto& trigger : active)
            text += "  " + std::string(EventKindName(trigger.Kind)) + ", picked up " +
                    RecordedTimeText(trigger.PickUpMs) + "\n";
    }
    // The line is added only when the pipeline refused something.
    if (pipeline.Discards())
        text += "Refused by the pipeline: " + std::to_string(pipeline.Discards()) + "\n";
    return text;
}

std::string SweepTable(const TReplayRun& run, const TSweepPlan& plan) {
    // Columns are "#", one per sweep key, one per event kind, then "Active"; every row must have
    // this many cells, because widths is sized from the header and indexed by each row's cells.
    std::vector<std::string> header = {"#"};
    for (const TSweepKey& key : plan.Keys())
        header.push_back(key.Name());
    for (int kind = 0; kind < EventKindCount; ++kind)
        header.push_back(EventKindName(kind));
    header.push_back("Active");

    std::vector<std::vector<std::string>> rows = {header};
    for (std::size_t i = 0; i < run.PipelineCount(); ++i) {
        const TReplayPipeline& pipeline = run.Pipeline(i);
        // Combinations are numbered from 1 here, while Values and Pipeline take the 0-based index
        // i.
        std::vector<std::string> row = {std::to_string(i + 1)};
        for (const std::string& value : plan.Values(i))
            row.push_back(value);
        for (long long n : pipeline.EventCounts())
            row.push_back(std::to_string(n));
        row.push_back(std::to_string(pipeline.ActiveTriggers().size()));
        rows.push_back(std::move(row));
    }
    // Each column becomes as wide as its widest cell, header included.
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += (c ? "  " : "") + Pad(row[c], widths[c]);
        // Padding the last column leaves trailing blanks; trimming them keeps any line from ending
        // in spaces.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line + "\n";
    }
    return text;
}
