#pragma once
// The daily scheduler: once a minute it compares the UTC clock with the run time and the
// "last run date", and processes yesterday's UTC day when a run is due. Time comes from
// the replaceable clock, so tests move it by hand instead of waiting.
#include "DateTime.h"
#include <string>

class TDayProcessor;
class TSchedulerView;

class TStatsScheduler {
public:
    static constexpr int CheckIntervalMs = 60000;

    TStatsScheduler(TDayProcessor& processor, TSchedulerView& view)
        : FProcessor(processor), FView(view) {}

    // Today's UTC date at the stored run time (00:05 when the stored text is no run time).
    TDateTime GetScheduledRunTime() const;
    void UpdateRunLabels();
    // At the first activation: the run labels and "Ondrix Stats started. Scheduled run at
    // <stored text> UTC.". The caller then checks every CheckIntervalMs.
    void StartUp();

    static constexpr double RetryIntervalDays = 1.0 / 24;

    // One check. A run is due when "last run date" is not today's UTC date and the run time
    // has come. It processes yesterday and, when that succeeds, records today as "last run
    // date". A day with nothing to process is reported with the time of its next try, an
    // hour later, and tried no sooner; while it still has no hourly file at all, those
    // tries say nothing more. A run that ends with an error (an output file or the
    // settings file cannot be written) is reported once and not tried again that UTC day,
    // so a stats row is never appended twice. The day is recorded in the settings file as
    // "last attempted day" before it is processed; a later start of the program never runs
    // that day again (it says so once), so this holds across restarts and crashes too; a run
    // whose record cannot be written does not start. No run starts while another day is
    // being processed; the next check tries again.
    void Timer1Timer();

private:
    // After a try that processed nothing: when to try that day again, and the message
    // that says so.
    void PlanRetry(TDateTime now, TDateTime day);
    // True while a day that processed nothing waits for its next try, or has still no
    // hourly file when that try comes.
    bool WaitingForRetry(TDateTime now, TDateTime day);

    TDayProcessor& FProcessor;
    TSchedulerView& FView;
    std::string FFailedOn; // UTC date on which a scheduled run ended with an error
    std::string FRetryDay; // the day, yyyy-mm-dd, of the last try that processed nothing
    TDateTime FNextTry = 0;
    bool FRetryHadNoFiles = false;
    std::string FSkipReportedFor; // the attempted day already said not to run again
};
