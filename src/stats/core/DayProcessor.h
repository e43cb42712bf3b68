#pragma once
// A calendar day's processing: reads the day's 24 hourly files, reports the day's
// statistics and appends them to the yearly stats and histogram files.
#include "DateTime.h"
#include <atomic>

class TStatsView;
struct TStatsRunSettings;

class TDayProcessor {
public:
    explicit TDayProcessor(TStatsView& view) : FView(view) {}

    // True when the day had at least one valid sample and its results were written;
    // false, with a message, when no hourly file was found or none held a valid sample.
    // A file that cannot be read is reported and skipped. Throws EFileError when an
    // output file cannot be written (a stats row already appended stays).
    //
    // The view may let other events run while a day is read (ShowStatus); a call made
    // from there for any day is refused with a message and returns false, so one day's
    // processing never overlaps another's, whichever thread it runs on. Callers can ask
    // IsBusy() first.
    //
    // Without settings, they are read from the settings file as the day starts; with them,
    // the day uses exactly those (a range reads them once for all of its days).
    bool ProcessDay(TDateTime date);
    bool ProcessDay(TDateTime date, const TStatsRunSettings& settings);
    bool IsBusy() const { return FBusy; }
    // True when at least one of the day's hourly files is there for ProcessDay to read.
    bool HasHourlyFiles(TDateTime date) const;

private:
    bool ProcessDayNow(TDateTime date, const TStatsRunSettings& settings);

    TStatsView& FView;
    std::atomic<bool> FBusy{false};
};
