/*
 * Reduces a day's hourly recording files to chart data. Each hour the range touches is parsed by a
 * worker thread into per-column minimum and maximum, plus raw points while they are few. The parts
 * are merged in hour order. The result stays raw when the whole range holds at most two readings
 * per column; otherwise it becomes the filled columns. DayJson writes either form as parallel
 * arrays.
 */
#include "DayReduction.h"

#include "DataLine.h"
#include "HourlyFileText.h"
#include "JsonText.h"
#include "PublishPayload.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

// Reads length decimal digits at a fixed position, e.g. "07" gives 7, and returns -1 on any
// non-digit; the caller keeps it within the line.
int Field(std::string_view line, std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return -1;
        value = value * 10 + (line[i] - '0');
    }
    return value;
}

// Only a count and extremes, not sums. Voltage has its own flag, since readings without a positive
// voltage are left out of it.
struct TColumnSums {
    int32_t Count = 0;
    double FreqMin = 0, FreqMax = 0, VoltMin = 0, VoltMax = 0;
    bool HasVolt = false;
};

void Add(TColumnSums& c, const TDataSample& s) {
    if (c.Count++ == 0) {
        c.FreqMin = c.FreqMax = s.Freq;
    } else {
        c.FreqMin = std::min(c.FreqMin, s.Freq);
        c.FreqMax = std::max(c.FreqMax, s.Freq);
    }
    if (s.Volt > 0) {
        if (!c.HasVolt) {
            c.VoltMin = c.VoltMax = s.Volt;
            c.HasVolt = true;
        } else {
            c.VoltMin = std::min(c.VoltMin, s.Volt);
            c.VoltMax = std::max(c.VoltMax, s.Volt);
        }
    }
}

// Writes "key": [...] with commas between elements, each written by value.
template <class T, class F>
void AppendArray(std::string& json, const char* key, const T& items, F value) {
    AppendJsonKey(json, key);
    json += '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            json += ',';
        first = false;
        value(json, item);
    }
    json += ']';
}

// A voltage of 0 or less is written as null.
void AppendVolt(std::string& json, double volt) {
    if (volt > 0)
        AppendJsonNumber(json, volt);
    else
        json += "null";
}

} // namespace

// The fields sit at fixed places and the separators are not checked: "13:05:09.250" gives 13*3600
// + 5*60 + 9 + 0.25 = 47109.25. Any three digits are accepted as milliseconds.
bool LineSeconds(std::string_view line, double& seconds) {
    if (line.size() < 12)
        return false;
    const int h = Field(line, 0, 2), m = Field(line, 3, 2), s = Field(line, 6, 2),
              ms = Field(line, 9, 3);
    if (h < 0 || m < 0 || s < 0 || ms < 0 || h > 23 || m > 59 || s > 59)
        return false;
    seconds = h * 3600.0 + m * 60.0 + s + ms / 1000.0;
    return true;
}

namespace {

// One hourly file's share of the reduction.
struct THourPart {
    // A missing file is not a problem; it is just left out of Hours.
    bool Exists = false;
    std::string Problem;
    int64_t Readings = 0;
    std::vector<TColumnSums> Sums;
    std::vector<TDayPoint> Points;
    bool PointsComplete = true; // Points hold every reading of the range in this file
};

// An empty part changes nothing, and an empty target takes the part whole. Voltage is merged only
// from a part that has it.
void Merge(TColumnSums& into, const TColumnSums& part) {
    if (part.Count == 0)
        return;
    if (into.Count == 0) {
        into = part;
        return;
    }
    into.Count += part.Count;
    into.FreqMin = std::min(into.FreqMin, part.FreqMin);
    into.FreqMax = std::max(into.FreqMax, part.FreqMax);
    if (part.HasVolt) {
        into.VoltMin = into.HasVolt ? std::min(into.VoltMin, part.VoltMin) : part.VoltMin;
        into.VoltMax = into.HasVolt ? std::max(into.VoltMax, part.VoltMax) : part.VoltMax;
        into.HasVolt = true;
    }
}

THourPart ReduceHour(const std::string& file, double fromSeconds, double toSeconds, int32_t columns,
                     std::size_t rawLimit) {
    THourPart part;
    std::error_code ec;
    // A file that cannot be read records the exception's message. Sums are sized only after a
    // successful read, so a failed part carries no columns.
    if (!std::filesystem::exists(file, ec))
        return part;
    part.Exists = true;
    std::string text;
    try {
        ReadHourlyText(file, text);
    } catch (const std::exception& e) {
        part.Problem = e.what();
        return part;
    }
    DropMarkOfFirstLine(text);
    part.Sums.resize(static_cast<std::size_t>(columns));
    const double span = toSeconds - fromSeconds;
    ForEachLine(text, [&](std::string_view line) {
        double t = 0;
        TDataSample sample;
        // Lines with no parsable time, outside [from, to), or failing ParseDataLine are skipped.
        // With from equal to to no line passes, so the division below never runs with a zero span.
        if (!LineSeconds(line, t) || t < fromSeconds || t >= toSeconds ||
            !ParseDataLine(line, sample))
            return;
        ++part.Readings;
        // Column = floor((t - from) / span * columns), clamped to the last column. With 0 to 86400
        // and 1000 columns, t = 43200 goes to column 500.
        const auto column = std::min<std::size_t>(
            static_cast<std::size_t>((t - fromSeconds) / span * columns), part.Sums.size() - 1);
        Add(part.Sums[column], sample);
        // Once a reading exceeds rawLimit, points stop growing for good, so each hour holds at
        // most rawLimit points.
        if (part.PointsComplete) {
            if (part.Points.size() < rawLimit)
                part.Points.push_back({t, sample.Freq, sample.Volt});
            else
                part.PointsComplete = false;
        }
    });
    return part;
}

} // namespace

TDayReduction ReduceDay(const std::vector<std::string>& hourlyFiles, double fromSeconds,
                        double toSeconds, int32_t columns) {
    TDayReduction day;
    day.FromSeconds = fromSeconds;
    day.ToSeconds = toSeconds;
    day.Columns = std::max(columns, 1);
    // The raw readings are kept while they are few enough to send as they are.
    const std::size_t rawLimit = 2 * static_cast<std::size_t>(day.Columns);
    // Only the hours the range touches are read; they are read side by side, one worker
    // per core, since a 60/s day is a quarter of a gigabyte of text.
    std::vector<std::size_t> hours;
    // An hour is read when [h*3600, (h+1)*3600) overlaps the range. From 3600.5 to 7200 reads only
    // hour 1, since hour 2 starts at 7200.
    for (std::size_t hour = 0; hour < hourlyFiles.size() && hour < 24; ++hour)
        if ((hour + 1) * 3600.0 > fromSeconds && hour * 3600.0 < toSeconds)
            hours.push_back(hour);
    std::vector<THourPart> parts(hours.size());
    // The atomic counter hands each index to exactly one thread, so each part is written by one
    // thread and needs no lock; everything is joined before the merge.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < hours.size();)
            parts[i] =
                ReduceHour(hourlyFiles[hours[i]], fromSeconds, toSeconds, day.Columns, rawLimit);
    };
    // A hardware_concurrency of 0 counts as one core. With no hours, no thread is started and the
    // call below finds nothing.
    const std::size_t workers =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), hours.size());
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w)
        threads.emplace_back(work);
    // The calling thread works too.
    work();
    for (std::thread& t : threads)
        t.join();

    std::vector<TColumnSums> sums(static_cast<std::size_t>(day.Columns));
    bool keepRaw = true;
    // Merged in hour order. A failed hour is listed in Hours and Problems but adds no readings.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        THourPart& part = parts[i];
        if (!part.Exists)
            continue;
        day.Hours.push_back(static_cast<int32_t>(hours[i]));
        if (!part.Problem.empty()) {
            day.Problems.push_back(part.Problem);
            continue;
        }
        day.Readings += part.Readings;
        for (std::size_t c = 0; c < part.Sums.size(); ++c)
            Merge(sums[c], part.Sums[c]);
        // Once any hour overflowed or the total passes rawLimit, raw is off for the rest of the
        // day.
        keepRaw =
            keepRaw && part.PointsComplete && day.Points.size() + part.Points.size() <= rawLimit;
        if (keepRaw)
            day.Points.insert(day.Points.end(), part.Points.begin(), part.Points.end());
    }
    day.Raw = keepRaw;
    if (day.Raw) {
        // Hours come in order; within one, lines keep theirs unless the file says otherwise.
        std::stable_sort(
            day.Points.begin(), day.Points.end(),
            [](const TDayPoint& a, const TDayPoint& b) { return a.Seconds < b.Seconds; });
        return day;
    }
    // The column answer carries no points.
    day.Points.clear();
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const TColumnSums& c = sums[i];
        if (c.Count == 0)
            continue;
        // Empty columns are left out; Index keeps each column's place.
        day.Filled.push_back({static_cast<int32_t>(i), c.Count, c.FreqMin, c.FreqMax,
                              c.HasVolt ? c.VoltMin : 0, c.HasVolt ? c.VoltMax : 0});
    }
    return day;
}

// The keys come in a fixed order. Raw output has three arrays of equal length, t, f and v;
// otherwise six arrays run parallel, one entry per filled column.
std::string DayJson(const TDayReduction& day) {
    std::string json = "{";
    AppendJsonKey(json, "from", true);
    AppendJsonNumber(json, day.FromSeconds);
    AppendJsonKey(json, "to");
    AppendJsonNumber(json, day.ToSeconds);
    AppendJsonKey(json, "columns");
    json += std::to_string(day.Columns);
    AppendJsonKey(json, "raw");
    json += day.Raw ? "true" : "false";
    AppendJsonKey(json, "readings");
    json += std::to_string(day.Readings);
    AppendArray(json, "hours", day.Hours,
                [](std::string& j, int32_t h) { j += std::to_string(h); });
    AppendArray(json, "problems", day.Problems,
                [](std::string& j, const std::string& p) { j += JsonString(p); });
    if (day.Raw) {
        AppendArray(json, "t", day.Points,
                    [](std::string& j, const TDayPoint& p) { AppendJsonNumber(j, p.Seconds); });
        AppendArray(json, "f", day.Points,
                    [](std::string& j, const TDayPoint& p) { AppendJsonNumber(j, p.Freq); });
        AppendArray(json, "v", day.Points,
                    [](std::string& j, const TDayPoint& p) { AppendVolt(j, p.Volt); });
    } else {
        AppendArray(json, "index", day.Filled,
                    [](std::string& j, const TDayColumn& c) { j += std::to_string(c.Index); });
        AppendArray(json, "count", day.Filled,
                    [](std::string& j, const TDayColumn& c) { j += std::to_string(c.Count); });
        AppendArray(json, "fmin", day.Filled,
                    [](std::string& j, const TDayColumn& c) { AppendJsonNumber(j, c.FreqMin); });
        AppendArray(json, "fmax", day.Filled,
                    [](std::string& j, const TDayColumn& c) { AppendJsonNumber(j, c.FreqMax); });
        AppendArray(json, "vmin", day.Filled,
                    [](std::string& j, const TDayColumn& c) { AppendVolt(j, c.VoltMin); });
        AppendArray(json, "vmax", day.Filled,
                    [](std::string& j, const TDayColumn& c) { AppendVolt(j, c.VoltMax); });
    }
    json += '}';
    return json;
}
