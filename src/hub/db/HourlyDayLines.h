#pragma once
// The readings of one UTC day in a site's folder of hourly files.
#include "HubTypes.h"

#include <cstdint>

#include <string>
#include <vector>

struct TDayLine {
    THubTimeMs TimeMs = 0;
    // The line as the site sends it: "hh:nn:ss.zzz" from the line's start, then the line
    // from its first comma on (the same as the file's line unless a torn line ran into it).
    std::string Text;
    // How many earlier lines of its hourly file carry the same time (StampOccurrences.h).
    uint16_t Occurrence = 0;
    bool operator==(const TDayLine&) const = default;
};

struct TDayFiles {
    std::vector<std::string> Files; // the names read, in order
    std::vector<TDayLine> Lines;    // in order of time and occurrence
};

// Reads the files "yymmdd,hh00,0,*.csv" of the day that starts at dayStartMs (00:00 UTC) in
// folder. The files are taken to be written in UTC ("Use UTC" set at the site): names and
// line times are read as UTC. A site that records in local time names and stamps its files
// in its own zone while the database holds UTC: its readings then show up shifted by the
// zone's offset, as missing in the database at one end of the day and as not in the files
// at the other. Convert such a site's files to UTC before comparing them.
//
// A line is a reading when it starts with the digits of a time, has three or four columns
// after it that are all decimal numbers (what the database can hold), and the statistics
// program would take it as one (ParseDataLine). A last line without its line break is one
// the monitor was still writing, or a torn write, and is left out. Throws EFileError (or
// std::runtime_error for the folder) naming what cannot be read.
TDayFiles ReadDayLines(const std::string& folder, THubTimeMs dayStartMs);

// The name start of the day's files: "yymmdd,".
std::string DayFilePrefix(THubTimeMs dayStartMs);
