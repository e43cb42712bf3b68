/*
 * Reads the yearly stats and histogram files back into memory. Both readers load the whole file,
 * check its first line against the writer's header and parse each later line on its own. A line
 * that does not parse is counted and skipped, and an empty line is ignored. A day found more than
 * once keeps only its newest data and is listed in the notes, which Text turns into one message.
 * Results are ordered by date text, which for "yyyy-mm-dd" is calendar order.
 */
#include "StatsYearFiles.h"
#include "Histogram.h"
#include "StatsFile.h"
#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// A final newline adds no empty last line. A trailing '\r' is dropped, so files with CRLF endings
// read the same.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Always returns at least one field: "a,,b" gives "a", "", "b"; "a," gives "a", ""; a line without
// commas gives itself.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// The writer always uses '.' as decimal separator; the whole field must be the number.
template <typename T> bool ParseNumber(const std::string& field, T& value) {
    // from_chars accepts no leading blanks or '+', so " 1" and "+1" fail. The field must also be
    // used up entirely.
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    return ec == std::errc() && ptr == end && !field.empty();
}

bool ParseDate(const std::string& field, TDateTime& date) {
    int y = 0, m = 0, d = 0;
    // Shape is checked first, then range. "2024-2-03" fails on size, while "2024-02-30" has the
    // right shape but fails on DaysInMonth.
    if (field.size() != 10 || field[4] != '-' || field[7] != '-' ||
        !ParseNumber(field.substr(0, 4), y) || !ParseNumber(field.substr(5, 2), m) ||
        !ParseNumber(field.substr(8, 2), d))
        return false;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return false;
    date = EncodeDate(y, m, d);
    return true;
}

// The lines after the header; throws when the first line is not header.
std::vector<std::string> BodyLines(const std::string& text, const std::string& fileName,
                                   const std::string& header, const std::string& kind) {
    // The header is compared exactly, so a header with other columns rejects the whole file
    // instead of misreading its rows.
    std::vector<std::string> lines = SplitLines(text);
    const std::string first = lines.empty() ? std::string() : lines.front();
    if (first != header)
        throw EFileError(fileName + " is not a " + kind + " file written by ondrix-stats: " +
                         (lines.empty() ? std::string("the file is empty")
                                        : "its first line is \"" + first.substr(0, 80) + "\"") +
                         " where \"" + header +
                         "\" was expected. Check the stats directory and the log file name "
                         "suffix in the settings.");
    lines.erase(lines.begin());
    return lines;
}

bool ParseStatsRow(const std::string& line, TStatsDay& d) {
    const std::vector<std::string> f = SplitFields(line);
    // 13 fields: the date, the sample count and eleven numbers, in the order StatsRow writes them.
    if (f.size() != 13 || !ParseDate(f[0], d.Date) || !ParseNumber(f[1], d.SampleCount))
        return false;
    d.DateStr = f[0];
    double* const numbers[] = {&d.FreqMin,     &d.FreqMax,     &d.FreqMean,   &d.FreqStdDev,
                               &d.VoltMin,     &d.VoltMax,     &d.VoltMean,   &d.MaxPosROCOF,
                               &d.MaxNegROCOF, &d.MaxPosDelta, &d.MaxNegDelta};
    for (size_t i = 0; i < std::size(numbers); ++i)
        if (!ParseNumber(f[i + 2], *numbers[i]))
            return false;
    return true;
}

// ROCOF is written before Delta for each day.
int MetricOrder(const std::string& metric) {
    if (metric == "ROCOF")
        return 0;
    if (metric == "Delta")
        return 1;
    return -1;
}

struct THistRow {
    std::string DateStr;
    TDateTime Date = 0;
    std::string Metric;
    double Centre = 0;
    int64_t Count = 0;
};

bool ParseHistRow(const std::string& line, THistRow& r) {
    const std::vector<std::string> f = SplitFields(line);
    // The four fields are date, metric, bin centre and count. A metric other than ROCOF or Delta,
    // or a negative count, rejects the line.
    if (f.size() != 4 || !ParseDate(f[0], r.Date) || MetricOrder(f[1]) < 0 ||
        !ParseNumber(f[2], r.Centre) || !ParseNumber(f[3], r.Count) || r.Count < 0)
        return false;
    r.DateStr = f[0];
    r.Metric = f[1];
    return true;
}

std::string ReadText(const std::string& path) {
    // Binary mode leaves '\r' in place for SplitLines to strip.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EFileError("Cannot read " + path + ": " + std::strerror(errno) + ".");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw EFileError("Cannot read " + path + ": " + std::strerror(errno) + ".");
    return text.str();
}

} // namespace

double TDayHistogram::Width() const {
    // Mean spacing of the centres: 0.1, 0.2, 0.3 give (0.3 - 0.1) / 2 = 0.1. With fewer than two
    // centres the width is 0.
    return Centres.size() < 2 ? 0 : (Centres.back() - Centres.front()) / (Centres.size() - 1);
}

std::string TReadNotes::Text() const {
    std::string text;
    if (!RepeatedDays.empty()) {
        text = std::to_string(RepeatedDays.size()) +
               (RepeatedDays.size() == 1 ? " day was" : " days were") +
               " processed more than once; the newest rows are shown (";
        // At most five dates are listed: with seven repeated days the text ends "(d1, d2, d3, d4,
        // d5, ...)."
        for (size_t i = 0; i < RepeatedDays.size() && i < 5; ++i)
            text += (i ? ", " : "") + RepeatedDays[i];
        text += RepeatedDays.size() > 5 ? ", ...)." : ").";
    }
    if (SkippedLines > 0)
        text += std::string(text.empty() ? "" : " ") + std::to_string(SkippedLines) +
                (SkippedLines == 1 ? " line" : " lines") + " could not be read and were skipped.";
    return text;
}

const TDayHistogram* THistYear::Find(const std::string& dateStr, const std::string& metric) const {
    // Linear search. After ParseHistYear a day has at most one histogram per metric, so the first
    // match is the only one.
    for (const TDayHistogram& h : Histograms)
        if (h.DateStr == dateStr && h.Metric == metric)
            return &h;
    return nullptr;
}

TStatsYear ParseStatsYear(const std::string& text, const std::string& fileName) {
    TStatsYear year;
    // Keyed by date text, so a later row for the same day replaces the earlier one and the days
    // come out sorted.
    std::map<std::string, TStatsDay> days;
    std::set<std::string> repeated;
    for (const std::string& line : BodyLines(text, fileName, StatsFileHeader, "statistics")) {
        if (line.empty())
            continue;
        TStatsDay d;
        if (!ParseStatsRow(line, d)) {
            ++year.Notes.SkippedLines;
            continue;
        }
        if (days.count(d.DateStr))
            repeated.insert(d.DateStr);
        days[d.DateStr] = d;
    }
    for (auto& [date, day] : days)
        year.Days.push_back(std::move(day));
    year.Notes.RepeatedDays.assign(repeated.begin(), repeated.end());
    return year;
}

THistYear ParseHistYear(const std::string& text, const std::string& fileName) {
    THistYear year;
    // Each call of the writer appends one block of bins, bin 0 first, with rising centres;
    // a day's run writes its ROCOF block before its Delta block. A block that does not
    // continue the day's current run starts a new run, which replaces the older blocks.
    std::map<std::string, std::vector<TDayHistogram>> runs;
    std::set<std::string> repeated;
    // Points at the block being filled. It is reset to the new element after each push_back, since
    // that can move the run's storage.
    TDayHistogram* current = nullptr;
    for (const std::string& line : BodyLines(text, fileName, HistFileHeader, "histogram")) {
        if (line.empty())
            continue;
        THistRow r;
        if (!ParseHistRow(line, r)) {
            ++year.Notes.SkippedLines;
            continue;
        }
        // A row continues the current block when day and metric match and its centre does not fall
        // below the last one. A falling centre marks the start of a new block.
        const bool continuesBlock = current && current->DateStr == r.DateStr &&
                                    current->Metric == r.Metric &&
                                    r.Centre >= current->Centres.back();
        if (!continuesBlock) {
            // A new block continues the run only for the same day and a later metric, that is,
            // Delta after ROCOF. For example, ROCOF bins followed by Delta bins keep both, but a
            // further ROCOF block for that day clears the run and marks the day repeated.
            const bool continuesRun = current && current->DateStr == r.DateStr &&
                                      MetricOrder(current->Metric) < MetricOrder(r.Metric);
            std::vector<TDayHistogram>& run = runs[r.DateStr];
            // This also clears when another day's rows came in between: day A, then day B, then A
            // again keeps only A's last run.
            if (!continuesRun && !run.empty()) {
                repeated.insert(r.DateStr);
                run.clear();
            }
            TDayHistogram h;
            h.DateStr = r.DateStr;
            h.Date = r.Date;
            h.Metric = r.Metric;
            run.push_back(std::move(h));
            current = &run.back();
        }
        current->Centres.push_back(r.Centre);
        current->Counts.push_back(r.Count);
    }
    // The map orders runs by date, and within a run ROCOF comes before Delta.
    for (auto& [date, run] : runs)
        for (TDayHistogram& h : run)
            year.Histograms.push_back(std::move(h));
    year.Notes.RepeatedDays.assign(repeated.begin(), repeated.end());
    return year;
}

TStatsYear ReadStatsYear(const std::string& path) {
    return ParseStatsYear(ReadText(path), path);
}

THistYear ReadHistYear(const std::string& path) {
    return ParseHistYear(ReadText(path), path);
}
