#pragma once
// The readings of a time range, read back from the monitor's hourly files: each line with
// the UTC time it stands for. The files are only read.
#include "LocalZone.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TBackfillSource {
    std::string Folder; // the data directory, ending in '/' unless empty
    std::string Suffix; // the site's record name suffix (TComNames::RecordNameSuffix)
    bool UseUTC = true; // the files' times are UTC; otherwise local time of Zone
    TLocalZone Zone{std::nullopt};
};

// Takes one line (without its line end), its time and its occurrence (how many earlier
// lines of its file carry the same stamp, see StampOccurrences.h); false stops the reading.
using TBackfillLineSink =
    std::function<bool(int64_t utcMs, std::string_view line, uint32_t occurrence)>;

// Hands sink every data line whose time lies in [fromMs, toMs), hour file by hour file in
// time order, each file's lines in their order. A missing file is an hour without
// readings. Lines that are no data line, and a last line without its line end (the
// monitor may be writing it), are skipped. In local-time files, a time that goes back
// within the file (the hour repeated when summer time ends) is taken as the repeat.
// Returns the files that exist but could not be read, each with the reason.
std::vector<std::string> ReadBackfillRange(const TBackfillSource& source, int64_t fromMs,
                                           int64_t toMs, const TBackfillLineSink& sink);
