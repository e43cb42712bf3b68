#include "StatsScheduler.h"
#include "Clock.h"
#include "DateTimeFormat.h"
#include "DayProcessor.h"
#include "FormatSettings.h"
#include "IniFunctions.h"
#include "ManualRuns.h"
#include "RunTime.h"
#include "SchedulerView.h"
#include "StatsPaths.h"
#include <cmath>
#include <exception>

namespace {

TDateTime RunTimeOn(TDateTime today) {
    const TRunTime runTime = StoredRunTime();
    return today + (runTime.Hour * 60 + runTime.Minute) / 1440.0;
}

// Compared in whole milliseconds: the check at exactly the run time is due.
bool NotBefore(TDateTime a, TDateTime b) {
    return std::llround(a * MsPerDay) >= std::llround(b * MsPerDay);
}

std::string LastRunDate(const std::string& def) {
    return ReadIniString("Stats", "last run date", def);
}

// The day (yyyy-mm-dd) whose scheduled run was last started, written before its
// processing begins: whatever happens then, a crash or an error included, no later start
// of the program runs that day again.
const char* const AttemptedDayKey = "last attempted day";

} // namespace

TDateTime TStatsScheduler::GetScheduledRunTime() const {
    return RunTimeOn(std::floor(Clock().NowUTC()));
}

void TStatsScheduler::UpdateRunLabels() {
    FView.ShowRunLabels(FormatDateTime("hh:nn", GetScheduledRunTime(), UserFormat()) + " UTC",
                        LastRunDate("(never)"));
}

void TStatsScheduler::StartUp() {
    UpdateRunLabels();
    FView.AddMessage("Ondrix Stats started. Scheduled run at " + StoredRunTimeText() + " UTC.");
}

void TStatsScheduler::Timer1Timer() {
    const TDateTime now = Clock().NowUTC();
    const TDateTime today = std::floor(now);
    const TDateTime runAt = RunTimeOn(today);
    const std::string todayText = DateText(today);
    const TDateTime yesterday = today - 1;

    FView.ShowCheckTime("Checked at " + FormatDateTime("hh:nn:ss", now, UserFormat()) + " UTC");
    UpdateRunLabels();
    if (LastRunDate("") == todayText || !NotBefore(now, runAt))
        return;
    if (FFailedOn == todayText || FProcessor.IsBusy() || WaitingForRetry(now, yesterday))
        return;

    const std::string dayText = DateText(yesterday);
    // This program's own retries of a day that had nothing to write may go on; a day that an
    // earlier start recorded may have got its row before that run failed.
    if (FRetryDay != dayText && ReadIniString("Stats", AttemptedDayKey, "") == dayText) {
        if (FSkipReportedFor != dayText)
            FView.AddMessage("The scheduled run for " + dayText +
                             " was started before and did not complete; it is not run again "
                             "automatically. Process " +
                             dayText + " by hand if its statistics are missing.");
        FSkipReportedFor = dayText;
        return;
    }

    FView.AddMessage("Scheduled run starting for " + dayText + "...");
    try {
        WriteIniString("Stats", AttemptedDayKey, dayText);
        if (!FProcessor.ProcessDay(yesterday)) {
            PlanRetry(now, yesterday);
            return;
        }
        WriteIniString("Stats", "last run date", todayText);
    } catch (const std::exception& e) {
        // Marked before the report: a message box lets the next check run meanwhile.
        FFailedOn = todayText;
        FView.ReportError("The scheduled run for " + DateText(yesterday) +
                          " stopped with an error: " + e.what() +
                          "\nIt is not tried again automatically; process that day by hand "
                          "once the cause is fixed.");
        return;
    }
    FRetryDay.clear();
    UpdateRunLabels();
    FView.AddMessage("Scheduled run complete.");
    FView.AddMessage(RunSeparatorLine);
}

bool TStatsScheduler::WaitingForRetry(TDateTime now, TDateTime day) {
    if (FRetryDay != DateText(day))
        return false;
    if (!NotBefore(now, FNextTry))
        return true;
    // The day was reported without files once; until they come, a try has nothing to add.
    if (FRetryHadNoFiles && !FProcessor.HasHourlyFiles(day)) {
        FNextTry = now + RetryIntervalDays;
        return true;
    }
    return false;
}

void TStatsScheduler::PlanRetry(TDateTime now, TDateTime day) {
    FRetryDay = DateText(day);
    FNextTry = now + RetryIntervalDays;
    FRetryHadNoFiles = !FProcessor.HasHourlyFiles(day);
    // From the next UTC day on, the scheduler's yesterday is another day.
    if (NotBefore(FNextTry, day + 2)) {
        FView.AddMessage("Not tried again automatically: the next scheduled run is for " +
                         DateText(day + 1) + ". Process " + FRetryDay +
                         " by hand once its files are there.");
        return;
    }
    FView.AddMessage("Next try at " + FormatDateTime("hh:nn", FNextTry, UserFormat()) + " UTC" +
                     (FRetryHadNoFiles ? ", then every hour until the files are there." : "."));
}
