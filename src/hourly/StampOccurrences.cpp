/*
 * Parses the "hh:nn:ss.zzz" stamp a line starts with into milliseconds of the day, and counts, for
 * each stamped line of a file, how many earlier lines carry the same stamp. TStampOccurrences
 * keeps only the newest stamp and its count while stamps rise. It switches for good to a full map
 * of counts the first time a stamp goes back, built from the earlier stamps its callback returns.
 * FileOccurrences drives it over a whole file; CompleteLineStamps collects the stamps that Restart
 * takes.
 */
#include "StampOccurrences.h"

#include "HourlyFileText.h"

#include <algorithm>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int Two(std::string_view s, std::size_t at) {
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

} // namespace

// Only the fixed separator and digit positions are checked, not the ranges of the fields; for
// example "12:34:56.789 x" gives ((12*60+34)*60+56)*1000+789 = 45296789.
int64_t LineStampMs(std::string_view line) {
    if (line.size() < 12 || line[2] != ':' || line[5] != ':' || line[8] != '.')
        return -1;
    for (const std::size_t i : {0, 1, 3, 4, 6, 7, 9, 10, 11})
        if (!IsDigit(line[i]))
            return -1;
    const int64_t ms = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    return ((Two(line, 0) * 60 + Two(line, 3)) * 60 + Two(line, 6)) * int64_t{1000} + ms;
}

TStampOccurrences::TStampOccurrences(TEarlierStamps earlier) : FEarlier(std::move(earlier)) {}

// For sorted stamps the newest is the last one, and its count comes from its first position
// onward; for example {5, 7, 7} leaves newest 7 with count 2, so a following 7 gets occurrence 2.
void TStampOccurrences::Restart(const std::vector<int64_t>& stamps) {
    FCountingAll = false;
    FCounts.clear();
    FAny = !stamps.empty();
    // Unsorted stamps already went back somewhere, so the full count is needed at once.
    if (!std::is_sorted(stamps.begin(), stamps.end())) {
        CountAll(stamps);
        return;
    }
    if (FAny) {
        FNewest = stamps.back();
        FNewestCount = static_cast<uint32_t>(std::count(
            std::lower_bound(stamps.begin(), stamps.end(), FNewest), stamps.end(), FNewest));
    }
}

uint32_t TStampOccurrences::Next(int64_t stampMs) {
    if (FCountingAll)
        return FCounts[stampMs]++;
    // While stamps rise this path and the next stay constant-time, with no map.
    if (!FAny || stampMs > FNewest) {
        FAny = true;
        FNewest = stampMs;
        FNewestCount = 1;
        return 0;
    }
    if (stampMs == FNewest)
        return FNewestCount++;
    // Gone back: an earlier line anywhere in the file may carry this stamp.
    CountAll(FEarlier());
    return FCounts[stampMs]++;
}

void TStampOccurrences::CountAll(const std::vector<int64_t>& stamps) {
    FCountingAll = true;
    FCounts.clear();
    for (const int64_t stamp : stamps)
        ++FCounts[stamp];
}

std::vector<uint32_t> FileOccurrences(const std::vector<std::string_view>& lines) {
    std::vector<int64_t> stamps;
    stamps.reserve(lines.size());
    // The lambda returns a copy of stamps as they are when called, which holds only the lines
    // before the current one.
    TStampOccurrences counter([&stamps] { return stamps; });
    std::vector<uint32_t> occurrences(lines.size(), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int64_t stamp = LineStampMs(lines[i]);
        if (stamp < 0)
            continue;
        occurrences[i] = counter.Next(stamp);
        // The stamp is pushed only after Next, so a fallback inside Next counts the earlier lines
        // without the current one.
        stamps.push_back(stamp);
    }
    return occurrences;
}

std::vector<int64_t> CompleteLineStamps(std::string_view text) {
    // Text with no line end at all leaves nothing, because its only line is still being written.
    const std::size_t lastBreak = text.find_last_of("\r\n");
    text = text.substr(0, lastBreak == std::string_view::npos ? 0 : lastBreak + 1);
    std::vector<int64_t> stamps;
    ForEachLine(text, [&](std::string_view line) {
        if (const int64_t stamp = LineStampMs(line); stamp >= 0)
            stamps.push_back(stamp);
    });
    return stamps;
}
