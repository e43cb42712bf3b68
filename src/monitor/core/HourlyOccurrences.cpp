/*
 * Counts how often each line's stamp has occurred in the current hourly file. The counter is
 * seeded from the stamps already in the file plus the lines still waiting for it. The counter's
 * own reload callback reads the same sources through FileStamps.
 */
#include "HourlyOccurrences.h"

#include "HourlyFileText.h"
#include "TextFile.h"

#include <sys/stat.h>

THourlyOccurrences::THourlyOccurrences(const TPendingWrites& pending)
    : FPending(pending), FCounter([this] { return FileStamps(FFile, FPending); }) {}

uint32_t THourlyOccurrences::Next(const std::string& file, std::string_view line) {
    // The first call, or a change of file name, restarts the counter from that file's stamps.
    if (!FStarted || file != FFile) {
        FStarted = true;
        FFile = file;
        FCounter.Restart(FileStamps(FFile, FPending));
    }
    const int64_t stamp = LineStampMs(line);
    // A line whose stamp cannot be read (negative) gets occurrence 0 and is not counted.
    return stamp < 0 ? 0 : FCounter.Next(stamp);
}

std::vector<int64_t> THourlyOccurrences::FileStamps(const std::string& file,
                                                    const TPendingWrites& pending) {
    std::vector<int64_t> stamps;
    struct stat st {};
    // A missing file is not read and gives no stamps, but the waiting lines below still count.
    if (::stat(file.c_str(), &st) == 0) {
        std::string text;
        try {
            ReadHourlyText(file, text);
            DropMarkOfFirstLine(text);
            stamps = CompleteLineStamps(text);
        } catch (const EFileError&) {
            // The lines then count as new: at worst a repeated stamp is sent as the first.
        }
    }
    const std::vector<int64_t> waiting = CompleteLineStamps(pending.WaitingText(file));
    stamps.insert(stamps.end(), waiting.begin(), waiting.end());
    return stamps;
}
