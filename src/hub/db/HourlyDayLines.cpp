#include "HourlyDayLines.h"

#include "DataLine.h"
#include "DecimalField.h"
#include "HourlyFileText.h"
#include "ReadingLineText.h"
#include "StampOccurrences.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <tuple>

namespace {

int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Digits where "hh:nn:ss.zzz" has them: the lines a site sends again when asked.
bool HasDigitTime(std::string_view line) {
    if (line.size() < 12)
        return false;
    for (const std::size_t i : {0, 1, 3, 4, 6, 7, 9, 10, 11})
        if (!std::isdigit(static_cast<unsigned char>(line[i])))
            return false;
    return true;
}

// Four or five columns after the time, each a decimal number: what the database can hold.
// A torn line that ran into the next one may have six, or a column like "119.900:00:06.000";
// the hub refuses such a reading, so it is no reading here either.
bool HasNumberColumns(std::string_view line) {
    std::size_t columns = 0;
    for (std::size_t comma = line.find(','); comma != std::string_view::npos;) {
        const std::size_t next = line.find(',', comma + 1);
        const char* p = line.data() + comma + 1;
        const char* const end =
            next == std::string_view::npos ? line.data() + line.size() : line.data() + next;
        double value = 0;
        if (!ReadDecimalField(p, end, value) || p != end)
            return false;
        ++columns;
        comma = next;
    }
    return columns == 3 || columns == 4;
}

// "hh00,0," after the day's prefix, with hh a valid hour.
bool IsHourName(const std::string& name, std::size_t at) {
    if (name.size() < at + 7 || name.compare(at + 2, 5, "00,0,") != 0)
        return false;
    if (!std::isdigit(static_cast<unsigned char>(name[at])) ||
        !std::isdigit(static_cast<unsigned char>(name[at + 1])))
        return false;
    return Digits(name, at, 2) <= 23 && name.size() > 4 &&
           name.compare(name.size() - 4, 4, ".csv") == 0;
}

void AddFileLines(const std::string& path, THubTimeMs dayStartMs, std::vector<TDayLine>& lines) {
    std::string text;
    ReadHourlyText(path, text);
    DropMarkOfFirstLine(text);
    const bool lastLineEnded = !text.empty() && (text.back() == '\n' || text.back() == '\r');
    std::vector<std::string_view> fileLines;
    ForEachLine(text, [&](std::string_view line) { fileLines.push_back(line); });
    if (!lastLineEnded && !fileLines.empty())
        fileLines.pop_back();
    const std::vector<uint32_t> occurrences = FileOccurrences(fileLines);
    for (std::size_t i = 0; i < fileLines.size(); ++i) {
        const std::string_view line = fileLines[i];
        TDataSample sample;
        if (!HasDigitTime(line) || !HasNumberColumns(line) || !ParseDataLine(line, sample))
            continue;
        const THubTimeMs timeOfDay = Digits(line, 0, 2) * 3600000LL + Digits(line, 3, 2) * 60000LL +
                                     Digits(line, 6, 2) * 1000LL + Digits(line, 9, 3);
        // The site sends the time its line starts with and the columns after the first
        // comma; a line that ran into the remains of a torn one keeps only those.
        lines.push_back({dayStartMs + timeOfDay,
                         UtcTimeOfDayText(timeOfDay) + std::string(line.substr(line.find(','))),
                         static_cast<uint16_t>(std::min<uint32_t>(occurrences[i], UINT16_MAX))});
    }
}

} // namespace

std::string DayFilePrefix(THubTimeMs dayStartMs) {
    using namespace std::chrono;
    const year_month_day day{floor<days>(sys_time<milliseconds>(milliseconds(dayStartMs)))};
    char text[16];
    std::snprintf(text, sizeof(text), "%02d%02u%02u,", static_cast<int>(day.year()) % 100,
                  unsigned(day.month()), unsigned(day.day()));
    return text;
}

TDayFiles ReadDayLines(const std::string& folder, THubTimeMs dayStartMs) {
    const std::string prefix = DayFilePrefix(dayStartMs);
    TDayFiles day;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        throw std::runtime_error("cannot read the folder " + folder + ": " + error.message());
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && IsHourName(name, prefix.size()))
            day.Files.push_back(name);
    }
    std::sort(day.Files.begin(), day.Files.end());
    for (const std::string& name : day.Files)
        AddFileLines((std::filesystem::path(folder) / name).string(), dayStartMs, day.Lines);
    std::stable_sort(day.Lines.begin(), day.Lines.end(), [](const TDayLine& a, const TDayLine& b) {
        return std::tie(a.TimeMs, a.Occurrence) < std::tie(b.TimeMs, b.Occurrence);
    });
    return day;
}
