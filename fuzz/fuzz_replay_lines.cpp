// The replay's line parsers, each line of the input through every one of them: hourly
// lines of a file's day, CSV lines with their ISO-8601 times, playback lines, and the
// hourly file-name rule. Besides the sanitizers' findings, what each accepts must be a
// reading the pipelines can take.
#include "ReplayReading.h"
#include "SourceLines.h"

#include "DateTime.h"
#include "HourlyFileText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int64_t DayMs = 86400000;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // 2025-03-09 as the hourly file's day: a line gives a time within it.
    const int64_t fileDayMs = std::llround(EncodeDate(2025, 3, 9) * MsPerDay);
    ForEachLine(text, [&](std::string_view line) {
        TReplayReading reading;
        if (ParseHourlyLine(line, fileDayMs, reading)) {
            Check(reading.TimeMs >= fileDayMs && reading.TimeMs < fileDayMs + DayMs);
            Check(std::isfinite(reading.Freq) && reading.Freq != 0 && reading.Volt >= 0);
        }
        if (ParseCsvLine(line, reading))
            Check(std::isfinite(reading.Freq) && reading.Volt == 0);
        int64_t ms = 0;
        (void)ParseIsoUtcMs(line, ms);
        float freq = 0;
        if (ParsePlaybackLine(line, freq))
            Check(std::isfinite(freq) && freq != 0);
        int hour = -1;
        if (ParseHourlyFileName(line, ms, hour))
            Check(hour >= 0 && hour <= 23 && ms % DayMs == 0);
    });
    return 0;
}
