#pragma once
// The occurrence of each line the monitor adds to its hourly files (see StampOccurrences.h),
// for the readings it publishes. Costs a comparison per line while the clock moves on; a
// file is read only when it already holds lines as it becomes current (a start within the
// hour, an hour that comes again) or when the clock goes back within it.
#include "PendingWrites.h"
#include "StampOccurrences.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class THourlyOccurrences {
public:
    // pending: where lines wait that their file has not taken yet; they count as the file's.
    explicit THourlyOccurrences(const TPendingWrites& pending);
    // The counter asks this object for the file's lines: it stays where it was made.
    THourlyOccurrences(const THourlyOccurrences&) = delete;
    THourlyOccurrences& operator=(const THourlyOccurrences&) = delete;

    // The occurrence of line, which is about to be added to file. A monitor started again
    // within the hour goes on counting from the lines its file holds.
    uint32_t Next(const std::string& file, std::string_view line);

    // The stamps of file's complete lines, those still waiting to be written after them.
    // A file that cannot be read counts as empty.
    static std::vector<int64_t> FileStamps(const std::string& file, const TPendingWrites& pending);

private:
    const TPendingWrites& FPending;
    std::string FFile;
    bool FStarted = false;
    TStampOccurrences FCounter;
};
