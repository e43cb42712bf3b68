/*
 * Collects recorded data lines whose times fall in a half-open UTC range by walking hour files in
 * order and passing each line, with its count from FileOccurrences, to a sink. The hours are
 * counted as whole hours since the epoch, and files named by local time get one extra hour on each
 * side. A missing file is skipped, an unreadable one adds a problem message and the walk goes on,
 * and a sink that returns false ends it.
 */
#include "BackfillFiles.h"

#include "DataLine.h"
#include "DateTime.h"
#include "HourlyFileText.h"
#include "RecordFileNames.h"
#include "StampOccurrences.h"
#include "TextFile.h"

#include <sys/stat.h>

namespace {

constexpr int64_t MsPerHour = 3600000;

int64_t FloorDiv(int64_t a, int64_t b) {
    // Rounds toward negative infinity: FloorDiv(-1, 3600000) is -1 where plain division gives 0,
    // so times before the epoch fall in the right hour.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int Digits2(std::string_view s, std::size_t pos) {
    return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

// The time of day of a data line, ms; ParseDataLine has checked its shape.
int64_t LineTimeOfDayMs(std::string_view line) {
    // For example, digits 12:34:56.789 give 45296789 ms.
    const int ms = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    return ((Digits2(line, 0) * 60 + Digits2(line, 3)) * 60 + Digits2(line, 6)) * int64_t{1000} +
           ms;
}

bool AsciiTime(std::string_view line) {
    if (line.size() < 12)
        return false;
    // Only the digit positions are tested; the characters at 2, 5 and 8 are not.
    for (const std::size_t i : {0, 1, 3, 4, 6, 7, 9, 10, 11})
        if (line[i] < '0' || line[i] > '9')
            return false;
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// One hour file: false when the sink asked to stop.
bool ReadHourFile(const TBackfillSource& source, int64_t hourStartMs, int64_t fromMs, int64_t toMs,
                  const TBackfillLineSink& sink, std::vector<std::string>& problems) {
    const TDateTimeFields hour = DecodeDateTime(UnixMsToDateTime(hourStartMs));
    const std::string path = source.Folder + HourlyRecordName(hour, source.Suffix);
    if (!FileExists(path))
        return true;
    std::string text;
    try {
        ReadHourlyText(path, text);
    } catch (const EFileError& e) {
        problems.push_back(e.what());
        return true;
    }
    DropMarkOfFirstLine(text);
    // A last line without its line end may still be being written.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
        const std::size_t lastBreak = text.find_last_of("\r\n");
        // With no line end anywhere, the whole text is dropped.
        text.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    }
    // When the files use local time the hour comes from a local clock, so this is the local
    // midnight that the lines' times of day count from.
    const int64_t dayStartMs = hourStartMs - hour.Hour * MsPerHour;
    bool secondPass = false;
    int64_t previousLocalMs = INT64_MIN;
    // The whole file is counted, whatever part of it the range takes.
    std::vector<std::string_view> lines;
    ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    const std::vector<uint32_t> occurrences = FileOccurrences(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        TDataSample sample;
        if (!AsciiTime(line) || !ParseDataLine(line, sample))
            continue;
        const int64_t localMs = dayStartMs + LineTimeOfDayMs(line);
        int64_t utcMs = localMs;
        if (!source.UseUTC) {
            // A time that goes backwards inside the file marks a repeated hour; from then on
            // ToUtcMs is passed true for the rest of the file.
            if (localMs < previousLocalMs)
                secondPass = true;
            previousLocalMs = localMs;
            utcMs = source.Zone.ToUtcMs(localMs, secondPass);
        }
        // toMs is excluded from the range.
        if (utcMs >= fromMs && utcMs < toMs && !sink(utcMs, line, occurrences[i]))
            return false;
    }
    return true;
}

} // namespace

std::vector<std::string> ReadBackfillRange(const TBackfillSource& source, int64_t fromMs,
                                           int64_t toMs, const TBackfillLineSink& sink) {
    std::vector<std::string> problems;
    // An empty or inverted range reads no file.
    if (fromMs >= toMs)
        return problems;
    int64_t first = FloorDiv(fromMs, MsPerHour);
    // toMs - 1 because toMs itself is excluded: a range ending at exactly 7200000 reads hours 0
    // and 1, not hour 2.
    int64_t last = FloorDiv(toMs - 1, MsPerHour);
    if (!source.UseUTC) {
        // The files are named by local hours; an hour on either side covers a change of
        // the offset inside the range.
        first = FloorDiv(fromMs + source.Zone.OffsetMsAt(fromMs), MsPerHour) - 1;
        last = FloorDiv(toMs - 1 + source.Zone.OffsetMsAt(toMs - 1), MsPerHour) + 1;
    }
    for (int64_t hour = first; hour <= last; ++hour)
        if (!ReadHourFile(source, hour * MsPerHour, fromMs, toMs, sink, problems))
            break;
    return problems;
}
