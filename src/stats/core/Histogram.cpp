#include "Histogram.h"
#include "FixedFormat.h"
#include "FormatSettings.h"
#include "StatsPaths.h"
#include "StatsRunSettings.h"
#include "StatsView.h"
#include "YearFile.h"

const char* const HistFileHeader = "Date,Metric,BinCenter,Count";

namespace {

// forEach(onValue) hands onValue each value and its count, in the values' order. A repeat
// of a value already seen can change neither extreme, so counts give the bins of the values
// one by one.
template <typename TForEach> THistogram HistogramOf(TForEach&& forEach, int bins) {
    bool first = true;
    double min = 0;
    double max = 0;
    forEach([&](double v, int64_t) {
        if (first) {
            min = max = v;
            first = false;
        }
        if (min > v)
            min = v;
        if (v > max)
            max = v;
    });
    if (max == min)
        max = min + 1e-9;

    THistogram h;
    h.Min = min;
    h.Width = (max - min) / bins;
    h.Counts.assign(static_cast<size_t>(bins), 0);
    forEach([&](double v, int64_t count) {
        const double k = (v - min) / h.Width;
        // The maximum computes to bin `bins` (or just past it by rounding): it belongs to
        // the last bin. Equal values so large that the 1e-9 is lost leave a width of 0 and
        // give 0/0: each is the minimum, so bin 0, as for any other equal values.
        int bin = 0;
        if (k >= bins)
            bin = bins - 1;
        else if (k > 0)
            bin = static_cast<int>(k);
        h.Counts[static_cast<size_t>(bin)] += count;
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
    return HistogramOf(
        [&](auto&& onValue) {
            for (double v : values)
                onValue(v, 1);
        },
        bins);
}

THistogram MakeHistogram(const TValueCounts& values, int bins) {
    return HistogramOf([&](auto&& onValue) { values.ForEach(onValue); }, bins);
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
                    TDateTime date, const std::string& metric, const TValueCounts& values,
                    int bins) {
    if (values.Empty())
        return;
    WriteHistogramRows(view, settings, dateStr, date, metric, MakeHistogram(values, bins),
                       values.Size(), bins);
}
