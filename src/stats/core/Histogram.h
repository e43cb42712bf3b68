#pragma once
// A day's histogram of one metric (ROCOF or Delta) and its yearly file.
#include "DateTime.h"
#include "ValueCounts.h"
#include <cstdint>
#include <string>
#include <vector>

class TStatsView;
struct TStatsRunSettings;

extern const char* const HistFileHeader;

// Equal bins spanning the values' own range: bin i covers
// [Min + i*Width, Min + (i+1)*Width), the last bin also the maximum. When all values are
// equal the range is widened by 1e-9 so the width is not 0.
struct THistogram {
    double Min = 0;
    double Width = 0;
    std::vector<int64_t> Counts;

    double Centre(int bin) const { return Min + (bin + 0.5) * Width; }
};

// values must not be empty; bins >= 1.
THistogram MakeHistogram(const std::vector<double>& values, int bins);
THistogram MakeHistogram(const TValueCounts& values, int bins);

// Appends one row per bin ("date,metric,centre,count") to HistFileName(date), with the
// header when the file is new, and reports it. Nothing happens for no values. Throws
// EFileError when it cannot write.
void WriteHistogram(TStatsView& view, const std::string& dateStr, TDateTime date,
                    const std::string& metric, const std::vector<double>& values, int bins);
// The same into the stats directory and name of the run's settings.
void WriteHistogram(TStatsView& view, const TStatsRunSettings& settings, const std::string& dateStr,
                    TDateTime date, const std::string& metric, const std::vector<double>& values,
                    int bins);
void WriteHistogram(TStatsView& view, const TStatsRunSettings& settings, const std::string& dateStr,
                    TDateTime date, const std::string& metric, const TValueCounts& values,
                    int bins);
