#include "Histogram.h"
#include "FixedFormat.h"
#include "FormatSettings.h"
#include "StatsPaths.h"
#include "StatsRunSettings.h"
#include "StatsView.h"
#include "YearFile.h"
#include <span>

const char* const HistFileHeader = "Date,Metric,BinCenter,Count";

namespace {

// forEachSpan(onValues) hands onValues the values, one span after another.
template <typename TForEachSpan> THistogram HistogramOf(TForEachSpan&& forEachSpan, int bins) {
    bool first = true;
    double min = 0;
    double max = 0;
    forEachSpan([&](std::span<const double> values) {
        if (first) {
            min = max = values.front();
            first = false;
        }
        for (double v : values) {
            if (min > v)
                min = v;
            if (v > max)
                max = v;
        }
    });
    if (max == min)
        max = min + 1e-9;

    THistogram h;
    h.Min = min;
    h.Width = (max - min) / bins;
    h.Counts.assign(static_cast<size_t>(bins), 0);
    forEachSpan([&](std::span<const double> values) {
        for (double v : values) {
            const double k = (v - min) / h.Width;
            // The maximum computes to bin `bins` (or just past it by rounding): it belongs to
            // the last bin. Equal values so large that the 1e-9 is lost leave a width of 0
            // and give 0/0: each is the minimum, so bin 0, as for any other equal values.
            int bin = 0;
            if (k >= bins)
                bin = bins - 1;
            else if (k > 0)
                bin = static_cast<int>(k);
            ++h.Counts[static_cast<size_t>(bin)];
        }
    });
    return h;
}

void WriteHistogramRows(TStatsView& view, const TStatsRunSettings& settings,
                        const std::string& dateStr, TDateTime date, const std::string& metric,
                        const THistogram& h, std::size_t valueCount, int bins) {
    std::vector<std::string> rows;
    rows.reserve(h.Counts.size());
    for (int i = 0; i < bins; ++i)
        rows.push_back(dateStr + "," + metric + "," + FormatFixed(h.Centre(i), 6, MachineFormat()) +
                       "," + std::to_string(h.Counts[static_cast<size_t>(i)]));
    AppendToYearFile(settings.StatsDir, HistBaseName(settings, date), HistFileHeader, rows);
    view.AddMessage("  Histogram written: " + metric + " " + dateStr + " (" + std::to_string(bins) +
                    " bins, " + std::to_string(valueCount) + " samples)");
}

} // namespace

THistogram MakeHistogram(const std::vector<double>& values, int bins) {
    return HistogramOf([&](auto&& onValues) { onValues(std::span<const double>(values)); }, bins);
}

THistogram MakeHistogram(const TValueBlocks& values, int bins) {
    return HistogramOf([&](auto&& onValues) { values.ForEachSpan(onValues); }, bins);
}

void WriteHistogram(TStatsView& view, const std::string& dateStr, TDateTime date,
                    const std::string& metric, const std::vector<double>& values, int bins) {
    WriteHistogram(view, ReadStatsRunSettings(), dateStr, date, metric, values, bins);
}

void WriteHistogram(TStatsView& view, const TStatsRunSettings& settings, const std::string& dateStr,
                    TDateTime date, const std::string& metric, const std::vector<double>& values,
                    int bins) {
    if (values.empty())
        return;
    WriteHistogramRows(view, settings, dateStr, date, metric, MakeHistogram(values, bins),
                       values.size(), bins);
}

void WriteHistogram(TStatsView& view, const TStatsRunSettings& settings, const std::string& dateStr,
                    TDateTime date, const std::string& metric, const TValueBlocks& values,
                    int bins) {
    if (values.Empty())
        return;
    WriteHistogramRows(view, settings, dateStr, date, metric, MakeHistogram(values, bins),
                       values.Size(), bins);
}
