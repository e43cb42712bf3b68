#pragma once
// The files a replay reads, in the order it reads them, and the reading of each file.
//
// Kinds: the monitor's hourly files (the name "yymmdd,hh00,..." gives the day), the
// playback format (one frequency per line) and a CSV of ISO-8601 UTC time and frequency.
// A directory stands for its hourly files: those named with the settings' "Comnames"
// between the first and the last day (all of them without days), oldest first. Files
// named on the command line are read as given, whatever the days; a file whose name is
// not an hourly file's is CSV when one of its first two lines starts with an ISO-8601
// time and a comma, and playback otherwise.
#include "ReadingGuard.h"
#include "ReplayReading.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class TSourceKind { Hourly, Playback, Csv };

struct TSourceFile {
    TSourceFile() = default;
    TSourceFile(std::string path, TSourceKind kind, int64_t dayMs = 0, std::string refusal = {})
        : Path(std::move(path)), Kind(kind), DayMs(dayMs), Refusal(std::move(refusal)) {}

    std::string Path;
    TSourceKind Kind = TSourceKind::Playback;
    int64_t DayMs = 0; // hourly files: midnight of the file's day
    // Why the file cannot be read, found while listing; ReadSource reports it in the
    // file's turn instead of reading.
    std::string Refusal;
};

struct TSourceSelection {
    std::optional<int64_t> FromDayMs; // inclusive, midnight
    std::optional<int64_t> ToDayMs;   // inclusive, midnight
};

// Throws EFileError for a source that does not exist or a directory that cannot be listed.
// A file that is no regular file, holds more than MaxHourlyFileBytes or cannot be read is
// listed with its Refusal and never read: a FIFO cannot stall the replay, nor a device
// such as /dev/zero fill memory.
std::vector<TSourceFile> ListSources(const std::vector<std::string>& sources,
                                     const TSourceSelection& selection);

// Where playback lines are stamped: the first one sample period after StartMs, each next
// one a period later, as the monitor's simulated playback does. Lines it skips take no
// time. The stamps continue from one playback file to the next.
struct TPlaybackStamps {
    int64_t StartMs = 0;
    double PeriodMs = 1000.0 / 6;
    double ElapsedMs = 0;
};

using TReadingHandler = std::function<void(const TReplayReading&)>;

// Reads one file and hands every reading it holds to onReading; lines that do not parse
// are counted as bad lines (blank lines and a CSV header are not). Throws EFileError when
// the file cannot be read or was refused when listed. Nothing is read from a file that is
// not a regular file or is beyond MaxHourlyFileBytes.
void ReadSource(const TSourceFile& source, TPlaybackStamps& stamps, TInputCounts& counts,
                const TReadingHandler& onReading);
