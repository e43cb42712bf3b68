// Manual runs of the statistics window on their own thread: the window keeps answering,
// Stop and Exit end a range between two days.
#include "uFrmStatsMain.h"

#include "StatsAppFixture.h"
#include "StatsSettingsRules.h"
#include "TextFile.h"
#include "uFrmDateRange.h"

#include <QAction>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class StatsRunFixture : public StatsAppFixture {
protected:
    // Hour 10 of the day: one reading above both thresholds.
    void WriteSmallDay(TDateTime day) const { WriteDay(day); }
    // The day's first `hours` hours, each a link to one shared file of `lines` readings.
    void WriteLinkedDay(TDateTime day, int hours, int lines) {
        const std::string shared = FTemp.File("shared-" + std::to_string(lines) + ".csv");
        if (!std::filesystem::exists(shared)) {
            std::string text;
            for (int i = 0; i < lines; ++i)
                text += "10:00:00.000,50.010,120.0,0.020,0.0030\r\n";
            WriteWholeFile(shared, text);
        }
        for (int h = 0; h < hours; ++h)
            std::filesystem::create_hard_link(shared, HourlyFileName(day, h));
    }

    // Chooses the date-range command and confirms first..last in its dialog.
    static void StartRange(TfrmStatsMain& w, const QDate& first, const QDate& last) {
        QTimer::singleShot(0, [first, last] {
            auto* dialog = qobject_cast<TfrmDateRange*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->dtpStartDate->setDate(first);
            dialog->dtpEndDate->setDate(last);
            dialog->btnOK->click();
        });
        w.mnuProcessDateClick();
        ASSERT_TRUE(w.RunInProgress());
    }

    static void WaitForRun(const TfrmStatsMain& w) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.RunInProgress(); }, 60000));
    }

    // The stats file's lines; every one must end in CR LF.
    static std::vector<std::string> StatsLines(const std::string& path) {
        const std::string text = ReadWholeFile(path);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "a torn last line";
        return lines;
    }

    // A thread that sleeps 2 ms at a time and keeps the times it overslept by more than
    // 15 ms: the moments the whole machine stood still.
    class TStallWatch {
    public:
        TStallWatch() {
            FClock.start();
            FThread = std::thread([this] {
                qint64 last = NowMs();
                while (!FStop) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    const qint64 now = NowMs();
                    if (now - last > 15) {
                        std::lock_guard<std::mutex> lock(FMutex);
                        FStalls.emplace_back(last, now);
                    }
                    last = now;
                }
            });
        }
        ~TStallWatch() { Stop(); }
        void Stop() {
            FStop = true;
            if (FThread.joinable())
                FThread.join();
        }
        qint64 NowMs() const { return FClock.elapsed(); }
        // How much of [from, to] the stalls cover.
        qint64 CoveredMs(qint64 from, qint64 to) {
            std::lock_guard<std::mutex> lock(FMutex);
            qint64 covered = 0;
            for (const auto& [a, b] : FStalls)
                covered += std::max<qint64>(0, std::min(b, to) - std::max(a, from));
            return covered;
        }

    private:
        QElapsedTimer FClock;
        std::atomic<bool> FStop{false};
        std::mutex FMutex;
        std::vector<std::pair<qint64, qint64>> FStalls;
        std::thread FThread;
    };

    // How long this thread has been ready to run but waiting for a processor, in ms.
    static qint64 RunQueueWaitMs() {
        std::ifstream in("/proc/thread-self/schedstat");
        long long onCpu = 0, waiting = 0;
        in >> onCpu >> waiting;
        return waiting / 1000000;
    }

    static bool HasMessage(const TfrmStatsMain& w, const QString& text) {
        for (const QString& line : w.memoMessages->toPlainText().split(QLatin1Char('\n')))
            if (line.mid(11) == text)
                return true;
        return false;
    }

    const TDateTime FFirst = EncodeDate(2026, 3, 1);
};

} // namespace

TEST_F(StatsRunFixture, TheEventLoopKeepsTurningWhileARangeOf30DaysRuns) {
    auto w = Shown();

    // A 10 ms timer: the longest gap between two of its ticks is how long the window could
    // not answer. A busy virtual machine stalls every thread now and then, the window's
    // included (an idle event loop here shows such gaps of 100 ms and more); a second thread
    // notes those stalls, and what they cover of a gap is no fault of the window. Time the
    // window's thread spent ready but waiting for a processor is not either. Stalls that
    // neither can see still come at random, so the range runs up to three times, a month
    // each: with the reading on the window's thread, every run has a gap of several hundred
    // milliseconds.
    struct TRunGaps {
        qint64 Longest = 0, LongestWall = 0;
        int Ticks = 0;
        bool ProgressSeen = false;
    };
    const auto runMonth = [&](int month) {
        const TDateTime first = EncodeDate(2026, static_cast<uint16_t>(month), 1);
        // Days of 24 small hours, and one whose single hour takes a few hundred milliseconds
        // to read: read on the window's thread, that hour alone would freeze it.
        for (int d = 0; d < 30; ++d) {
            if (d == 14)
                WriteLinkedDay(first + d, 1, 600000);
            else
                WriteLinkedDay(first + d, 24, 2000);
        }
        TRunGaps run;
        TStallWatch stalls;
        qint64 waitedAtTick = RunQueueWaitMs(), lastTickMs = 0;
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = stalls.NowMs(), wall = now - lastTickMs, waited = RunQueueWaitMs();
            const qint64 excused =
                std::max(waited - waitedAtTick, stalls.CoveredMs(lastTickMs, now));
            run.LongestWall = std::max(run.LongestWall, wall);
            run.Longest = std::max(run.Longest, wall - excused);
            waitedAtTick = waited;
            lastTickMs = now;
            ++run.Ticks;
            run.ProgressSeen =
                run.ProgressSeen || (w->pbProgress->isVisible() &&
                                     w->lblProgress->text().contains(QStringLiteral(" of 30: ")));
        });
        StartRange(*w, QDate(2026, month, 1), QDate(2026, month, 30));
        lastTickMs = stalls.NowMs();
        probe.start();
        WaitForRun(*w);
        probe.stop();
        stalls.Stop();
        return run;
    };

    TRunGaps run;
    int runs = 0;
    for (int month = 3; month <= 5; ++month) {
        run = runMonth(month);
        ++runs;
        EXPECT_TRUE(run.ProgressSeen) << "month " << month;
        EXPECT_FALSE(w->pbProgress->isVisible()) << "month " << month;
        if (run.Ticks >= 3 && run.Longest < 100)
            break;
    }
    EXPECT_EQ(StatsLines(StatsFileName(FFirst)).size(), 1u + 30u * runs);
    EXPECT_TRUE(HasMessage(*w, QStringLiteral("Range complete: 30 processed, 0 failed.")));
    EXPECT_GE(run.Ticks, 3) << "longest gap " << run.Longest << " ms";
    EXPECT_LT(run.Longest, 100) << run.Ticks << " ticks; longest gap with the waits for a "
                                << "processor: " << run.LongestWall << " ms";
}

TEST_F(StatsRunFixture, StopDuringTheThirdDayLeavesThreeWholeDays) {
    for (int d = 0; d < 30; ++d) {
        if (d == 2)
            WriteLinkedDay(FFirst + d, 4, 200000); // long enough to be stopped while read
        else
            WriteSmallDay(FFirst + d);
    }
    auto w = Shown();
    QObject::connect(&w->Runner(), &TStatsRunner::DayBegins, w.get(), [&](int k) {
        if (k == 3)
            w->actStop->trigger();
    });
    StartRange(*w, QDate(2026, 3, 1), QDate(2026, 3, 30));
    WaitForRun(*w);

    const std::vector<std::string> lines = StatsLines(StatsFileName(FFirst));
    ASSERT_EQ(lines.size(), 4u); // the header and three days
    EXPECT_EQ(lines[3].rfind("2026-03-03,800000,", 0), 0u) << lines[3];
    EXPECT_TRUE(
        HasMessage(*w, QStringLiteral("Range stopped after 2026-03-03, day 3 of 30: 3 processed, "
                                      "0 failed.")))
        << w->memoMessages->toPlainText().toStdString();
    // Both histograms of each day, every bin.
    const std::string hist = ReadWholeFile(HistFileName(FFirst));
    EXPECT_EQ(std::count(hist.begin(), hist.end(), '\n'), 1 + 3 * 2 * 20);
    EXPECT_FALSE(w->actStop->isEnabled());
    EXPECT_TRUE(w->actProcessDate->isEnabled());
}

TEST_F(StatsRunFixture, ExitDuringARunEndsTheDayThenCloses) {
    for (int d = 0; d < 30; ++d) {
        if (d == 1)
            WriteLinkedDay(FFirst + d, 4, 200000);
        else
            WriteSmallDay(FFirst + d);
    }
    auto w = Shown();
    QObject::connect(&w->Runner(), &TStatsRunner::DayBegins, w.get(), [&](int k) {
        if (k == 2)
            w->actExit->trigger();
    });
    StartRange(*w, QDate(2026, 3, 1), QDate(2026, 3, 30));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w->lblProgress->text().startsWith("Day 2 of 30"); }, 30000));
    // The window stays while the day is read, then closes by itself.
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 60000));
    EXPECT_FALSE(w->RunInProgress());
    EXPECT_TRUE(HasMessage(
        *w,
        QStringLiteral("Exit: the run stops after the day in progress, then the program ends.")));
    EXPECT_EQ(StatsLines(StatsFileName(FFirst)).size(), 3u);
}

TEST_F(StatsRunFixture, SettingsConfirmedDuringARangeWaitForTheNextRun) {
    for (int d = 0; d < 3; ++d)
        WriteSmallDay(FFirst + d);
    const std::string statsFile = StatsFileName(FFirst);
    auto w = Shown();
    const std::string otherData = FTemp.Dir() + "other-data/";
    QObject::connect(&w->Runner(), &TStatsRunner::DayBegins, w.get(), [&](int k) {
        if (k != 1)
            return;
        // What the settings dialog writes on OK: another data folder, suffix and bins.
        TStatsSettingsTexts texts = ReadStatsSettingsTexts();
        texts.DataDir = otherData;
        texts.LogSuffix = "0,Elsewhere,X,Y";
        texts.Bins = "5";
        WriteStatsSettingsTexts(texts);
    });
    StartRange(*w, QDate(2026, 3, 1), QDate(2026, 3, 3));
    WaitForRun(*w);
    EXPECT_TRUE(HasMessage(*w, QStringLiteral("Range complete: 3 processed, 0 failed.")))
        << w->memoMessages->toPlainText().toStdString();
    EXPECT_EQ(StatsLines(statsFile).size(), 4u);
    EXPECT_EQ(ReadStatsSettingsTexts().DataDir, otherData);
    EXPECT_FALSE(std::filesystem::exists(StatsFileName(FFirst))); // the new suffix's file
    EXPECT_TRUE(std::filesystem::exists(statsFile));
}
