#pragma once
// The monthly clock file beside the record files:
//   <data dir><yymm>01,0000,0,<Location>,<Device Name>,<Company>,clock.csv
// A header line first (after the byte-order mark), then one line per start, hour, change
// of synchronisation or PPS state, step and stop:
//   Time,Event,Synchronised,Estimated error (ms),Maximum error (ms),Offset (ms),PPS,
//   Step (ms),Link delay p50 (ms),Link delay p99 (ms),Link delay max (ms),Packets
// Numbers use '.', times "yyyy-mm-dd hh:nn:ss.zzz" in the clock of "Use UTC" like the
// other files; fields that do not apply to a line's event are empty.
#include "ClockStatus.h"
#include "DateTime.h"

#include <string>

class TClockFile {
public:
    static const char* const Header;

    // One line; step and link delay figures only where given.
    static std::string Line(TDateTime t, const std::string& event, const TClockQuality& quality,
                            const double* stepMs, const TLinkDelayFigures* linkDelay);
    // The file for the month of t in dataDirectory.
    static std::string FileName(const std::string& dataDirectory, TDateTime t);
    // Appends the line, the header first into a new or empty file. Throws EFileError.
    static void Append(const std::string& fileName, const std::string& line);
};
