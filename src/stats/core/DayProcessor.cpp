#include "DayProcessor.h"
#include "DayStats.h"
#include "FixedFormat.h"
#include "FormatSettings.h"
#include "Histogram.h"
#include "HistogramSettings.h"
#include "HourSamples.h"
#include "HourlyFileText.h"
#include "HourlySampleScan.h"
#include "NoSampleReason.h"
#include "OrderedJobs.h"
#include "StatsFile.h"
#include "StatsPaths.h"
#include "StatsRunSettings.h"
#include "StatsView.h"
#include "SumTurns.h"
#include "TextFile.h"
#include "ValueCounts.h"
#include <deque>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Everything one day's processing works on, local to the call.
struct TDayWork {
    TStatsRunSettings Settings; // as read when the day started
    TDayStats Stats;
    TValueCounts RocofValues; // the values at or above their threshold
    TValueCounts DeltaValues;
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

// One hour's file, read on a worker thread; the messages about it wait for its turn.
struct THourRead {
    std::string Path;
    std::string Name;
    THourEntry Entry = THourEntry::Missing;
    std::string Kind;
    std::string Error;
    std::string NoSamples;           // why a file that was read gave no valid sample
    THourSamples* Samples = nullptr; // a place of the few that the hours take in turn

    THourRead(std::string path, std::string name) : Path(std::move(path)), Name(std::move(name)) {}
};

void ReadHour(THourRead& hour) {
    hour.Entry = LookAtHour(hour.Path, hour.Kind);
    if (hour.Entry != THourEntry::File)
        return;
    try {
        ScanHourlyFile(hour.Path, *hour.Samples);
        // A file saved by another program (UTF-16, binary, one endless line) would
        // otherwise only show in the day's total, with nothing to say which hour was lost.
        if (hour.Samples->Count() == 0) {
            std::string text;
            ReadHourlyText(hour.Path, text);
            DropMarkOfFirstLine(text);
            hour.NoSamples = NoSampleReason(text);
        }
    } catch (const EFileError& e) {
        hour.Samples->Restart();
        hour.Error = e.what();
    }
}

// Joins an hour to the day, in the hours' order, with the messages of reading it.
void AddHour(TStatsView& view, TDayWork& work, int hour, THourRead& read) {
    if (read.Entry == THourEntry::Special)
        view.AddMessage("Skipped " + read.Name + ": it is a " + read.Kind +
                        ", not a regular file.");
    if (read.Entry != THourEntry::File)
        return;
    ++work.FilesFound;
    view.AddMessage("Reading: " + read.Name);
    view.ShowStatus("Reading hour " + std::to_string(hour) + "...");
    if (!read.Error.empty()) {
        view.AddMessage("[Error] Reading " + read.Name + ": " + read.Error);
        return;
    }
    const bool none = read.Samples->Count() == 0;
    read.Samples->AddTo(work.Stats, work.RocofValues, work.DeltaValues);
    if (none)
        view.AddMessage("No valid samples in " + read.Name + ": " + read.NoSamples);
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
                    " Hz/s  (" + std::to_string(work.RocofValues.Size()) + " above threshold)");
    view.AddMessage("  Delta: max+=" + f(s.MaxPosDelta, 4) + "  max-=" + f(s.MaxNegDelta, 4) +
                    " Hz  (" + std::to_string(work.DeltaValues.Size()) + " above threshold)");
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
        // Names are made here, so the workers share nothing but their own hour and the turns
        // at the day's sums.
        std::vector<THourRead> hours;
        hours.reserve(24);
        for (int hour = 0; hour < 24; ++hour)
            hours.emplace_back(HourlyFileName(settings, date, hour),
                               HourlyBaseName(settings, date, hour));
        // Hour after hour in the same few places, so their memory is taken only once. On
        // one thread each hour is joined before the next is read: its sums can go
        // straight into the day. Side by side they go in as their hour's turn comes.
        const double rocofThreshold = work.Settings.Histogram.RocofThreshold;
        const double deltaThreshold = work.Settings.Histogram.DeltaThreshold;
        TSumTurns turns(work.Stats, hours.size());
        std::deque<THourSamples> places;
        for (unsigned i = 0; i < OrderedJobSlots(FJobs); ++i) {
            if (FJobs > 1)
                places.emplace_back(rocofThreshold, deltaThreshold, turns);
            else
                places.emplace_back(rocofThreshold, deltaThreshold, work.Stats);
        }
        RunOrderedJobs(
            hours.size(), FJobs,
            [&](std::size_t hour) {
                THourSamples& samples = places[hour % places.size()];
                samples.Begin(hour);
                hours[hour].Samples = &samples;
                ReadHour(hours[hour]);
                samples.End();
            },
            [&](std::size_t hour) { AddHour(FView, work, static_cast<int>(hour), hours[hour]); });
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
    if (!work.RocofValues.Empty())
        WriteHistogram(FView, settings, work.Stats.DateStr, date, "ROCOF", work.RocofValues, bins);
    if (!work.DeltaValues.Empty())
        WriteHistogram(FView, settings, work.Stats.DateStr, date, "Delta", work.DeltaValues, bins);
    return true;
}
