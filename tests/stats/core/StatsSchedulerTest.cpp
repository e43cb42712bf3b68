#include "StatsScheduler.h"
#include "Clock.h"
#include "DayProcessor.h"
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

TEST_F(SchedulerFixture, MissingFilesAreTriedEveryMinuteWithoutRecording) {
    CheckEveryMinute(At(2026, 4, 20, 10, 0), 3);
    EXPECT_EQ(Count("Scheduled run starting for 2026-04-19..."), 3);
    EXPECT_EQ(Count("No hourly log files found for 2026-04-19"), 3);
    EXPECT_EQ(ReadIniString("Stats", "last run date", "missing"), "missing");
    EXPECT_EQ(FSView.LastRun, "(never)");

    // Once the files are there, the next check processes the day.
    WriteDayWithSamples(Day(2026, 4, 19));
    CheckAt(At(2026, 4, 20, 10, 3));
    EXPECT_EQ(ReadIniString("Stats", "last run date", ""), "2026-04-20");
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
        FScheduler.StartUp();
        EXPECT_EQ(FSView.Messages.front(),
                  std::string("Ondrix Stats started. Scheduled run at ") + c.Stored + " UTC.");
        EXPECT_EQ(FSView.NextRun, c.Label);

        const TDateTime due = At(2026, 4, 20, c.Hour, c.Minute);
        CheckAt(due - 1 / 1440.0);
        EXPECT_EQ(CountPrefix("Scheduled run starting"), 0);
        CheckAt(due);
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
