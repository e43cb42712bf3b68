#include "DayProcessor.h"
#include "DataLine.h"
#include "DayStats.h"
#include "FixedFormat.h"
#include "FormatSettings.h"
#include "Histogram.h"
#include "HistogramSettings.h"
#include "HourlyFileText.h"
#include "NoSampleReason.h"
#include "StatsFile.h"
#include "StatsPaths.h"
#include "StatsRunSettings.h"
#include "StatsView.h"
#include "TextFile.h"
#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Everything one day's processing works on, local to the call.
struct TDayWork {
    TStatsRunSettings Settings; // as read when the day started
    TDayStats Stats;
    std::vector<double> RocofValues; // the values at or above their threshold, in order
    std::vector<double> DeltaValues;
    int FilesFound = 0;
};

// What an hour's name refers to (through symbolic links). A directory that happens to
// bear it is no hourly file: skipped like a missing one. A FIFO, device or socket is
// skipped too, with a message, and never opened: opening a FIFO waits for a writer that
// never comes, and a device such as /dev/zero never ends.
enum class THourEntry { Missing, File, Special };

THourEntry LookAtHour(const std::string& path, std::string& kind) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return THourEntry::Missing;
    kind = SpecialFileKind(st.st_mode);
    return kind.empty() ? THourEntry::File : THourEntry::Special;
}

void ReadHour(TStatsView& view, TDayWork& work, int hour, std::string& text) {
    const std::string path = HourlyFileName(work.Settings, work.Stats.Date, hour);
    const std::string name = HourlyBaseName(work.Settings, work.Stats.Date, hour);
    view.AddMessage("Reading: " + name);
    view.ShowStatus("Reading hour " + std::to_string(hour) + "...");
    try {
        ReadHourlyText(path, text);
    } catch (const EFileError& e) {
        view.AddMessage("[Error] Reading " + name + ": " + e.what());
        return;
    }
    DropMarkOfFirstLine(text);

    TDataSample sample;
    const int64_t samplesBefore = work.Stats.SampleCount;
    ForEachLine(text, [&](std::string_view line) {
        if (!ParseDataLine(line, sample))
            return;
        work.Stats.AddSample(sample.Freq, sample.Volt, sample.Delta, sample.Rocof);
        if (std::fabs(sample.Rocof) >= work.Settings.Histogram.RocofThreshold)
            work.RocofValues.push_back(sample.Rocof);
        if (std::fabs(sample.Delta) >= work.Settings.Histogram.DeltaThreshold)
            work.DeltaValues.push_back(sample.Delta);
    });
    // A file saved by another program (UTF-16, binary, one endless line) would otherwise
    // only show in the day's total, with nothing to say which hour was lost.
    if (work.Stats.SampleCount == samplesBefore)
        view.AddMessage("No valid samples in " + name + ": " + NoSampleReason(text));
}

void Report(TStatsView& view, const TDayWork& work) {
    const TDayStats& s = work.Stats;
    const auto f = [](double value, int decimals) {
        return FormatFixed(value, decimals, UserFormat());
    };
    view.AddMessage("Processed " + s.DateStr + ": " + std::to_string(s.SampleCount) +
                    " samples from " + std::to_string(work.FilesFound) + " files.");
    view.AddMessage("  Freq: min=" + f(s.FreqMin, 4) + "  max=" + f(s.FreqMax, 4) +
                    "  mean=" + f(s.FreqMean(), 4) + "  stddev=" + f(s.FreqStdDev(), 5) + " Hz");
    view.AddMessage("  Volt: min=" + f(s.VoltMin, 1) + "  max=" + f(s.VoltMax, 1) +
                    "  mean=" + f(s.VoltMean(), 1) + " V");
    view.AddMessage("  ROCOF: max+=" + f(s.MaxPosROCOF, 5) + "  max-=" + f(s.MaxNegROCOF, 5) +
                    " Hz/s  (" + std::to_string(work.RocofValues.size()) + " above threshold)");
    view.AddMessage("  Delta: max+=" + f(s.MaxPosDelta, 4) + "  max-=" + f(s.MaxNegDelta, 4) +
                    " Hz  (" + std::to_string(work.DeltaValues.size()) + " above threshold)");
}

} // namespace

bool TDayProcessor::ProcessDay(TDateTime date) {
    return ProcessDay(date, ReadStatsRunSettings());
}

bool TDayProcessor::ProcessDay(TDateTime date, const TStatsRunSettings& settings) {
    bool idle = false;
    if (!FBusy.compare_exchange_strong(idle, true)) {
        FView.AddMessage("Processing of " + DateText(date) +
                         " not started: another day is being processed.");
        return false;
    }
    struct TBusyReset {
        std::atomic<bool>& Busy;
        ~TBusyReset() { Busy = false; }
    } reset{FBusy};
    return ProcessDayNow(date, settings);
}

bool TDayProcessor::HasHourlyFiles(TDateTime date) const {
    for (int hour = 0; hour < 24; ++hour) {
        std::string kind;
        if (LookAtHour(HourlyFileName(date, hour), kind) == THourEntry::File)
            return true;
    }
    return false;
}

bool TDayProcessor::ProcessDayNow(TDateTime date, const TStatsRunSettings& settings) {
    TDayWork work;
    work.Settings = settings;
    work.Stats = NewDayStats(date);
    {
        std::string text; // the file being read, reused hour by hour
        for (int hour = 0; hour < 24; ++hour) {
            std::string kind;
            const THourEntry entry = LookAtHour(HourlyFileName(settings, date, hour), kind);
            if (entry == THourEntry::Special)
                FView.AddMessage("Skipped " + HourlyBaseName(settings, date, hour) + ": it is a " +
                                 kind + ", not a regular file.");
            if (entry != THourEntry::File)
                continue;
            ++work.FilesFound;
            ReadHour(FView, work, hour, text);
        }
    }

    if (work.FilesFound == 0) {
        FView.AddMessage("No hourly log files found for " + work.Stats.DateStr);
        return false;
    }
    if (work.Stats.SampleCount == 0) {
        FView.AddMessage("No valid samples found for " + work.Stats.DateStr);
        return false;
    }
    work.Stats.Valid = true;
    Report(FView, work);
    WriteStatsRow(FView, settings, work.Stats);
    const int bins = settings.Histogram.Bins;
    if (!work.RocofValues.empty())
        WriteHistogram(FView, settings, work.Stats.DateStr, date, "ROCOF", work.RocofValues, bins);
    if (!work.DeltaValues.empty())
        WriteHistogram(FView, settings, work.Stats.DateStr, date, "Delta", work.DeltaValues, bins);
    return true;
}
