/*
 * Turns the source arguments into TSourceFile entries and reads each one into readings.
 * ListSources expands a folder into its hourly files for the chosen days, sorted by name. A single
 * file whose name parses as hourly is taken as one, and any other file is sniffed as CSV or
 * playback. A file that cannot be sniffed is kept, with its error as a refusal. ReadSource later
 * throws that refusal, or parses the text line by line by kind, counts bad lines and hands each
 * good reading to the handler.
 */
#include "ReplaySources.h"

#include "ComNames.h"
#include "DateTime.h"
#include "HourlyFileText.h"
#include "RecordFileNames.h"
#include "SourceLines.h"
#include "TextFile.h"
#include "TextTrim.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string FileName(const std::string& path) {
    return fs::path(path).filename().string();
}

// This site's hourly file for that hour, named as the monitor names it.
std::string HourlyName(int64_t dayMs, int hour, const std::string& suffix) {
    // DecodeDateTime takes days, so the millisecond day is divided back into days. Only the hour
    // field is replaced before the name is rebuilt.
    TDateTimeFields t = DecodeDateTime(static_cast<double>(dayMs) / MsPerDay);
    t.Hour = hour;
    return HourlyRecordName(t, suffix);
}

bool Selected(int64_t dayMs, const TSourceSelection& selection) {
    return (!selection.FromDayMs || dayMs >= *selection.FromDayMs) &&
           (!selection.ToDayMs || dayMs <= *selection.ToDayMs);
}

void ListDirectory(const std::string& dir, const TSourceSelection& selection,
                   std::vector<TSourceFile>& out) {
    const std::string suffix = TComNames::ReadSettingsFile().RecordNameSuffix();
    std::vector<TSourceFile> found;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec)
        throw EFileError("Cannot list the folder " + dir + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec)
            throw EFileError("Cannot list the folder " + dir + ": " + ec.message());
        const std::string name = it->path().filename().string();
        int64_t dayMs = 0;
        int hour = 0;
        // The name must parse, match the rebuilt name exactly and fall within the days chosen.
        // Files with another suffix, or spelt differently for the same hour, are skipped.
        if (!ParseHourlyFileName(name, dayMs, hour) || name != HourlyName(dayMs, hour, suffix) ||
            !Selected(dayMs, selection))
            continue;
        // A folder that bears the name holds no readings; anything else that is not a
        // regular file is refused when it is read, with its reason.
        std::error_code typeError;
        // When the type cannot be found, typeError is ignored and the entry is kept, so the read
        // reports it.
        if (it->is_directory(typeError))
            continue;
        found.push_back({it->path().string(), TSourceKind::Hourly, dayMs});
    }
    // "yymmdd,hh" sorts by time.
    std::sort(found.begin(), found.end(), [](const TSourceFile& a, const TSourceFile& b) {
        return FileName(a.Path) < FileName(b.Path);
    });
    // Each folder's files are appended after those of earlier arguments, so the argument order
    // still holds across sources.
    out.insert(out.end(), found.begin(), found.end());
}

// Enough for the first two lines of any CSV or playback file; a file without line ends
// costs no more than this to look at.
constexpr std::size_t SniffBytes = 64 * 1024;

// CSV or playback, from the first two lines that are not blank. Throws EFileError when the
// file cannot be read.
TSourceKind SniffKind(const std::string& path) {
    // Only the first 64 KiB is looked at, whatever the file's size.
    const std::string start = ReadFileStart(path, SniffBytes);
    int looked = 0;
    bool first = true;
    TSourceKind kind = TSourceKind::Playback;
    ForEachLine(start, [&](std::string_view text) {
        // The byte-order mark is stripped only from the very first line.
        if (first && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        first = false;
        // Only the first two non-blank lines count. If either starts with a time stamp and a
        // comma, the file is CSV, so a header line followed by a data line still gives CSV. An
        // empty file stays playback.
        if (looked >= 2 || TrimBlanks(text).empty())
            return;
        ++looked;
        int64_t ms = 0;
        const std::size_t comma = text.find(',');
        if (comma != std::string_view::npos && ParseIsoUtcMs(text.substr(0, comma), ms))
            kind = TSourceKind::Csv;
    });
    return kind;
}

} // namespace

std::vector<TSourceFile> ListSources(const std::vector<std::string>& sources,
                                     const TSourceSelection& selection) {
    std::vector<TSourceFile> files;
    for (const std::string& source : sources) {
        std::error_code ec;
        // status follows links. An error or a missing path throws here, which ends the listing
        // rather than counting the source as unreadable.
        const fs::file_status status = fs::status(source, ec);
        if (ec || !fs::exists(status))
            throw EFileError("The source " + source + " does not exist.");
        if (fs::is_directory(status)) {
            ListDirectory(source, selection, files);
            continue;
        }
        int64_t dayMs = 0;
        int hour = 0;
        // A single file is judged by its own name only: it is not matched against the suffix or
        // filtered by --from and --to.
        if (ParseHourlyFileName(FileName(source), dayMs, hour)) {
            files.push_back({source, TSourceKind::Hourly, dayMs});
            continue;
        }
        try {
            files.push_back({source, SniffKind(source), 0});
        } catch (const EFileError& e) {
            // The kind is a placeholder. The refusal makes ReadSource throw before the kind is
            // used.
            files.push_back({source, TSourceKind::Playback, 0, e.what()});
        }
    }
    return files;
}

void ReadSource(const TSourceFile& source, TPlaybackStamps& stamps, TInputCounts& counts,
                const TReadingHandler& onReading) {
    if (!source.Refusal.empty())
        throw EFileError(source.Refusal);
    std::string text;
    ReadHourlyText(source.Path, text);
    // Counted only after the text has been read.
    ++counts.Files;
    // Only the first non-blank line of a CSV may fail as a header. The flag is cleared after that
    // line for every kind.
    bool headerAllowed = source.Kind == TSourceKind::Csv;
    TReplayReading reading;
    ForEachLine(text, [&](std::string_view line) {
        if (TrimBlanks(line).empty())
            return;
        bool ok = false;
        switch (source.Kind) {
        case TSourceKind::Hourly:
            // Hourly lines carry the time of day only, so the file's day supplies the date.
            ok = ParseHourlyLine(line, source.DayMs, reading);
            break;
        case TSourceKind::Csv:
            ok = ParseCsvLine(line, reading);
            if (!ok && headerAllowed) {
                headerAllowed = false;
                return; // a header line names the columns
            }
            break;
        case TSourceKind::Playback:
            ok = ParsePlaybackLine(line, reading.Freq);
            if (ok) {
                stamps.ElapsedMs += stamps.PeriodMs;
                // The period is summed as a double and the sum is rounded, not each step, so
                // fractional periods do not drift. With 33.3333 ms the lines land at 33, 67 and
                // 100 ms after the start.
                reading.TimeMs = stamps.StartMs + std::llround(stamps.ElapsedMs);
                reading.Volt = 0;
            }
            break;
        }
        headerAllowed = false;
        if (!ok) {
            ++counts.BadLines;
            return;
        }
        onReading(reading);
    });
}
