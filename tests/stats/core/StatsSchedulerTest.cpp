#include "StatsScheduler.h"
#include "Clock.h"
#include "DayProcessor.h"
#include "FileSizeLimit.h"
#include "ManualRuns.h"
#include "SchedulerView.h"
#include "StatsFixture.h"
#include <functional>

namespace {

// ShowStatus is where the window handles its events while a day is read: here the
// scheduler's timer or a menu command may come in.
class TEventsDuringDayView : public TRecordingView {
public:
    std::function<void()> DuringDay;
    void ShowStatus(const std::string& text) override {
        TRecordingView::ShowStatus(text);
        if (DuringDay)
            DuringDay();
    }
};

class SchedulerFixture : public StatsFixture {
protected:
    void SetUp() override {
        StatsFixture::SetUp();
        SetClock(&FClock);
    }
    void TearDown() override {
        SetClock(nullptr);
        StatsFixture::TearDown();
    }

    // The clock to the given UTC time, then one check.
    void CheckAt(TDateTime utc) {
        FClock.SetUTC(utc);
        FScheduler.Timer1Timer();
    }
    // A check every minute from the given time on, count checks in all.
    void CheckEveryMinute(TDateTime from, int count) {
        for (int i = 0; i < count; ++i)
            CheckAt(from + i / 1440.0);
    }

    void WriteDayWithSamples(TDateTime day) {
        WriteHour(day, 10, "10:00:00.000,50,120,0.02,0.003\r\n");
    }

    int Count(const std::string& text) const {
        return static_cast<int>(std::count(FSView.Messages.begin(), FSView.Messages.end(), text));
    }
    int CountPrefix(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(FSView.Messages.begin(), FSView.Messages.end(),
                          [&](const std::string& m) { return m.rfind(prefix, 0) == 0; }));
    }
    static size_t Occurrences(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
            ++n;
        return n;
    }
    static TDateTime At(int y, int mo, int d, int h, int mi, int s = 0) {
        return EncodeDateTime({y, mo, d, h, mi, s, 0});
    }

    TManualClock FClock;
    TRecordingView FSView;
    TDayProcessor FProcessor{FSView};
    TStatsScheduler FScheduler{FProcessor, FSView};
};

} // namespace

TEST_F(SchedulerFixture, RunsOnceAtFivePastMidnight) {
    WriteSettings("last run date=2026-04-20\r\n");
    WriteDayWithSamples(Day(2026, 4, 20));
    // 23:58 to 00:12: the run comes at exactly 00:05 and only then.
    for (int i = 0; i < 15; ++i) {
        CheckAt(At(2026, 4, 20, 23, 58) + i / 1440.0);
        const bool afterRun = i >= 7;
        ASSERT_EQ(Count("Scheduled run starting for 2026-04-20..."), afterRun ? 1 : 0) << i;
    }
    EXPECT_EQ(ReadIniString("Stats", "last run date", ""), "2026-04-21");
    EXPECT_EQ(FSView.LastRun, "2026-04-21");
    EXPECT_EQ(FSView.NextRun, "00:05 UTC");
    EXPECT_EQ(FSView.CheckTime, "Checked at 00:12:00 UTC");
    EXPECT_EQ(Count("Scheduled run complete."), 1);
    EXPECT_EQ(FSView.Messages.back(), RunSeparatorLine);
    EXPECT_EQ(Occurrences(StatsFile(Day(2026, 4, 20)), "2026-04-20,1,"), 1u);
}

TEST_F(SchedulerFixture, StartedLateRunsYesterdayAtTheFirstCheck) {
    WriteDayWithSamples(Day(2026, 4, 19));
    FClock.SetUTC(At(2026, 4, 20, 10, 0));
    FScheduler.StartUp();
    EXPECT_EQ(FSView.Messages,
              std::vector<std::string>{"Ondrix Stats started. Scheduled run at 00:05 UTC."});
    EXPECT_EQ(FSView.NextRun, "00:05 UTC");
    EXPECT_EQ(FSView.LastRun, "(never)");

    CheckEveryMinute(At(2026, 4, 20, 10, 1), 3);
    EXPECT_EQ(Count("Scheduled run starting for 2026-04-19..."), 1);
    EXPECT_EQ(ReadIniString("Stats", "last run date", ""), "2026-04-20");
    EXPECT_EQ(FSView.LastRun, "2026-04-20");
}

TEST_F(SchedulerFixture, ADayWithoutFilesIsReportedOnceAndTriedHourly) {
    const TDateTime day = Day(2026, 4, 19);
    // Three hours of checks, one a minute; the files come at 11:30.
    for (int minute = 0; minute < 180; ++minute) {
        const TDateTime now = At(2026, 4, 20, 10, 0) + minute / 1440.0;
        if (now >= At(2026, 4, 20, 11, 30) && !std::filesystem::exists(HourlyFileName(day, 10)))
            WriteDayWithSamples(day);
        CheckAt(now);
        // Not every minute: the next try after the files came is at 12:00.
        ASSERT_EQ(ReadIniString("Stats", "last run date", ""),
                  now < At(2026, 4, 20, 12, 0) ? "" : "2026-04-20")
            << minute;
    }
    EXPECT_EQ(Count("Scheduled run starting for 2026-04-19..."), 2);
    EXPECT_EQ(Count("No hourly log files found for 2026-04-19"), 1);
    EXPECT_EQ(Count("Next try at 11:00 UTC, then every hour until the files are there."), 1);
    EXPECT_EQ(CountPrefix("Next try"), 1);
    EXPECT_EQ(Count("Scheduled run complete."), 1);
    EXPECT_EQ(Occurrences(StatsFile(day), "2026-04-19,1,"), 1u);
}

TEST_F(SchedulerFixture, ADayWithFilesButNoSamplesIsTriedAndReportedHourly) {
    const TDateTime day = Day(2026, 4, 19);
    WriteHour(day, 10, "not a reading\r\n");
    CheckEveryMinute(At(2026, 4, 20, 0, 5), 90);
    EXPECT_EQ(Count("Scheduled run starting for 2026-04-19..."), 2);
    EXPECT_EQ(Count("No valid samples found for 2026-04-19"), 2);
    EXPECT_EQ(Count("Next try at 01:05 UTC."), 1);
    EXPECT_EQ(Count("Next try at 02:05 UTC."), 1);
    EXPECT_EQ(ReadIniString("Stats", "last run date", "missing"), "missing");
}

TEST_F(SchedulerFixture, ADayWithoutFilesLateInTheDayIsLeftToTheUser) {
    WriteSettings("run time=23:30\r\n");
    CheckEveryMinute(At(2026, 4, 20, 23, 30), 30);
    EXPECT_EQ(Count("Scheduled run starting for 2026-04-19..."), 1);
    EXPECT_EQ(Count("Not tried again automatically: the next scheduled run is for 2026-04-20. "
                    "Process 2026-04-19 by hand once its files are there."),
              1);
    // The next UTC day's run is for its own yesterday, with no wait left over.
    WriteDayWithSamples(Day(2026, 4, 20));
    CheckAt(At(2026, 4, 21, 23, 30));
    EXPECT_EQ(ReadIniString("Stats", "last run date", ""), "2026-04-21");
}

TEST_F(SchedulerFixture, RunTimeTexts) {
    struct TCase {
        const char* Stored;
        const char* Label;
        int Hour, Minute; // when the run becomes due
    };
    for (const TCase& c : {TCase{"7", "00:05 UTC", 0, 5}, TCase{"07:30:00", "00:05 UTC", 0, 5},
                           TCase{"7:5", "07:05 UTC", 7, 5}, TCase{"23:59", "23:59 UTC", 23, 59},
                           TCase{"25:00", "00:05 UTC", 0, 5}, TCase{"12:60", "00:05 UTC", 0, 5},
                           TCase{"ab:cd", "00:05 UTC", 0, 5}, TCase{"", "00:05 UTC", 0, 5}}) {
        SCOPED_TRACE(c.Stored);
        WriteSettings(std::string("run time=") + c.Stored + "\r\n");
        FSView.Messages.clear();
        FClock.SetUTC(At(2026, 4, 20, 0, 0));
        // A program started afresh: no wait for a retry carried over from another case.
        TStatsScheduler scheduler(FProcessor, FSView);
        scheduler.StartUp();
        EXPECT_EQ(FSView.Messages.front(),
                  std::string("Ondrix Stats started. Scheduled run at ") + c.Stored + " UTC.");
        EXPECT_EQ(FSView.NextRun, c.Label);

        const TDateTime due = At(2026, 4, 20, c.Hour, c.Minute);
        FClock.SetUTC(due - 1 / 1440.0);
        scheduler.Timer1Timer();
        EXPECT_EQ(CountPrefix("Scheduled run starting"), 0);
        FClock.SetUTC(due);
        scheduler.Timer1Timer();
        EXPECT_EQ(CountPrefix("Scheduled run starting"), 1);
        EXPECT_TRUE(FSView.Errors.empty());
    }
}

TEST_F(SchedulerFixture, RunEndingInAnErrorIsReportedOnceAndNeverAppendsASecondRow) {
    const TDateTime day = Day(2026, 4, 19);
    WriteDayWithSamples(day);
    // The histogram file's name taken by a directory: the stats row goes in, then the error.
    std::filesystem::create_directories(HistFileName(day));
    CheckEveryMinute(At(2026, 4, 20, 0, 5), 10);

    ASSERT_EQ(FSView.Errors.size(), 1u);
    EXPECT_EQ(FSView.Errors[0].rfind("The scheduled run for 2026-04-19 stopped with an error: ", 0),
              0u)
        << FSView.Errors[0];
    EXPECT_NE(FSView.Errors[0].find(HistBaseName(day)), std::string::npos) << FSView.Errors[0];
    EXPECT_EQ(Count("Scheduled run starting for 2026-04-19..."), 1);
    EXPECT_EQ(Count("Scheduled run complete."), 0);
    EXPECT_EQ(Occurrences(StatsFile(day), "2026-04-19,1,"), 1u);
    EXPECT_EQ(ReadIniString("Stats", "last run date", ""), "");

    // The next UTC day is a new day: its yesterday is processed as usual.
    std::filesystem::remove(HistFileName(day));
    WriteDayWithSamples(day + 1);
    CheckAt(At(2026, 4, 21, 0, 5));
    EXPECT_EQ(ReadIniString("Stats", "last run date", ""), "2026-04-21");
    EXPECT_EQ(FSView.Errors.size(), 1u);
}

TEST_F(SchedulerFixture, NoRunStartsWhileADayIsBeingProcessed) {
    WriteDayWithSamples(Day(2026, 4, 19));
    WriteDayWithSamples(Day(2026, 4, 18));
    TEventsDuringDayView view;
    TDayProcessor processor(view);
    TStatsScheduler scheduler(processor, view);
    FClock.SetUTC(At(2026, 4, 20, 10, 0));

    // The timer fires while a manual run reads its file: no scheduled run starts ...
    view.DuringDay = [&] { scheduler.Timer1Timer(); };
    EXPECT_TRUE(ProcessOneDay(processor, view, Day(2026, 4, 18)));
    EXPECT_FALSE(view.HasPrefix("Scheduled run starting"));
    EXPECT_EQ(ReadIniString("Stats", "last run date", ""), "");
    // ... and the next check runs it.
    view.DuringDay = nullptr;
    scheduler.Timer1Timer();
    EXPECT_EQ(ReadIniString("Stats", "last run date", ""), "2026-04-20");

    // A menu command chosen during a scheduled run says it cannot start now.
    WriteSettings("");
    bool nestedDay = true;
    TRangeResult nestedRange;
    view.DuringDay = [&] {
        nestedDay = ProcessOneDay(processor, view, Day(2026, 4, 18));
        nestedRange = ProcessRange(processor, view, Day(2026, 4, 17), Day(2026, 4, 18));
    };
    view.Messages.clear();
    scheduler.Timer1Timer();
    EXPECT_FALSE(nestedDay);
    EXPECT_TRUE(nestedRange.Refused);
    EXPECT_EQ(
        std::count(view.Messages.begin(), view.Messages.end(),
                   "Another day is being processed; choose the command again when it is done."),
        2);
    EXPECT_FALSE(view.HasPrefix("Manual run:"));
    EXPECT_FALSE(view.HasPrefix("Processing 2 day(s)"));
    EXPECT_TRUE(view.Has("Scheduled run complete."));
}

TEST_F(SchedulerFixture, ARestartNeverRunsAnAttemptedDayAgain) {
    const TDateTime day = Day(2026, 4, 19);
    WriteDayWithSamples(day);
    // The run fails after its stats row went in: the histogram file's name is a directory.
    std::filesystem::create_directories(HistFileName(day));
    CheckAt(At(2026, 4, 20, 0, 5));
    ASSERT_EQ(FSView.Errors.size(), 1u);
    EXPECT_EQ(ReadIniString("Stats", "last attempted day", ""), "2026-04-19");
    EXPECT_EQ(Occurrences(StatsFile(day), "2026-04-19,1,"), 1u);

    // The program starts again, the cause fixed or not: the day is not run again, and a
    // message says so once.
    for (int start = 0; start < 2; ++start) {
        TRecordingView view;
        TDayProcessor processor(view);
        TStatsScheduler restarted(processor, view);
        restarted.StartUp();
        for (int minute = 0; minute < 5; ++minute) {
            FClock.SetUTC(At(2026, 4, 20, 0, 10 + minute));
            restarted.Timer1Timer();
        }
        EXPECT_FALSE(view.HasPrefix("Scheduled run starting"));
        EXPECT_EQ(std::count(view.Messages.begin(), view.Messages.end(),
                             "The scheduled run for 2026-04-19 was started before and did not "
                             "complete; it is not run again automatically. Process 2026-04-19 by "
                             "hand if its statistics are missing."),
                  1);
        EXPECT_TRUE(view.Errors.empty());
        std::filesystem::remove(HistFileName(day));
    }
    EXPECT_EQ(Occurrences(StatsFile(day), "2026-04-19,1,"), 1u);
    EXPECT_EQ(ReadIniString("Stats", "last run date", ""), "");

    // A manual run still processes it, and the next day's scheduled run is its own.
    EXPECT_TRUE(ProcessOneDay(FProcessor, FSView, day));
    EXPECT_EQ(Occurrences(StatsFile(day), "2026-04-19,1,"), 2u);
    WriteDayWithSamples(day + 1);
    CheckAt(At(2026, 4, 21, 0, 5));
    EXPECT_EQ(ReadIniString("Stats", "last run date", ""), "2026-04-21");
}

TEST_F(SchedulerFixture, ARunWhoseAttemptCannotBeRecordedDoesNotStart) {
    const TDateTime day = Day(2026, 4, 19);
    WriteDayWithSamples(day);
    {
        // The settings file cannot grow (a full disk): nothing can be recorded in it.
        TFileSizeLimit full(std::filesystem::file_size(GetIniFileName()));
        CheckEveryMinute(At(2026, 4, 20, 0, 5), 3);
    }
    ASSERT_EQ(FSView.Errors.size(), 1u);
    EXPECT_NE(FSView.Errors[0].find("ondrix-stats.ini"), std::string::npos) << FSView.Errors[0];
    EXPECT_FALSE(FSView.HasPrefix("Reading: "));
    EXPECT_FALSE(std::filesystem::exists(StatsFileName(day)));
}
