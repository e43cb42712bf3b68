#pragma once
// A reading's occurrence: how many earlier lines of the same hourly file carry its time
// stamp. Almost always 0; readings that reach the monitor in one serial read can share a
// millisecond, and a clock set back repeats stamps later in the file. The monitor's live
// feed, its backfill and the hub's comparison with the files all count with this, so a
// reading keeps one (time, occurrence) wherever it comes from.
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

// The stamp "hh:nn:ss.zzz" a line starts with, as ms of the day; -1 when it starts with
// none. Only lines with a stamp count as lines of the file.
int64_t LineStampMs(std::string_view line);

// Counts the lines of one file in order. While stamps never go back it keeps only the
// newest and how often it came; the first stamp that goes back asks for the stamps of the
// file's earlier lines once, and from then on keeps a count of every stamp of the file.
class TStampOccurrences {
public:
    // The stamps of every line of the current file before the one being counted, in order.
    using TEarlierStamps = std::function<std::vector<int64_t>()>;

    explicit TStampOccurrences(TEarlierStamps earlier);

    // A file whose lines so far carry these stamps (none for a new file).
    void Restart(const std::vector<int64_t>& stamps);
    // The occurrence of the file's next line, stamped stampMs; counts it.
    uint32_t Next(int64_t stampMs);

private:
    void CountAll(const std::vector<int64_t>& stamps);

    TEarlierStamps FEarlier;
    bool FAny = false;
    int64_t FNewest = 0;
    uint32_t FNewestCount = 0;
    bool FCountingAll = false;
    std::unordered_map<int64_t, uint32_t> FCounts;
};

// The occurrence of each of a file's lines (0 for a line without a stamp).
std::vector<uint32_t> FileOccurrences(const std::vector<std::string_view>& lines);

// The stamps of the complete lines of a file's text (a last line without its line end is
// one still being written and is left out).
std::vector<int64_t> CompleteLineStamps(std::string_view text);
