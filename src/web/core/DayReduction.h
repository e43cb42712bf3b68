#pragma once
// A day's readings from its hourly files, reduced for a chart: the minimum and maximum of
// frequency and voltage per pixel column, or, when the range holds no more readings than
// two per column, the readings themselves. Reads files: run it off the event loop.
#include <cstdint>
#include <string>
#include <vector>

struct TDayColumn {
    int32_t Index = 0; // column number from 0
    int32_t Count = 0; // readings in it
    double FreqMin = 0, FreqMax = 0;
    double VoltMin = 0, VoltMax = 0; // both 0 when no reading in it has a voltage
};

struct TDayPoint {
    double Seconds = 0; // after midnight
    double Freq = 0;
    double Volt = 0; // 0: none
};

struct TDayReduction {
    double FromSeconds = 0, ToSeconds = 86400;
    int32_t Columns = 0;
    bool Raw = false;                  // Points hold every reading in the range
    std::vector<TDayColumn> Filled;    // !Raw: the columns that hold a reading, in order
    std::vector<TDayPoint> Points;     // Raw
    int64_t Readings = 0;              // in the range
    std::vector<int32_t> Hours;        // hours whose file exists
    std::vector<std::string> Problems; // files that exist but could not be read
};

// hourlyFiles: the 24 files of the day, hour 0 first (missing files are no problem).
TDayReduction ReduceDay(const std::vector<std::string>& hourlyFiles, double fromSeconds,
                        double toSeconds, int32_t columns);

// The line's time after midnight ("hh:nn:ss.zzz..."), or false.
bool LineSeconds(std::string_view line, double& seconds);

// {"from": ..., "to": ..., "columns": N, "raw": false, "readings": R, "hours": [...],
//  "index": [...], "count": [...], "fmin": [...], "fmax": [...], "vmin": [...],
//  "vmax": [...]} or, raw, {"...", "raw": true, "t": [...], "f": [...], "v": [...]}.
// Voltages of 0 (none) are null.
std::string DayJson(const TDayReduction& day);
