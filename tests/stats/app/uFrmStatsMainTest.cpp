/*
 * Drives the main statistics window through its public members and simulated input, checking what
 * each command leaves in the message memo, status panel, run labels, tray icon, settings file and
 * Charts tab. Each test gets a shown window from the fixture, often after writing settings or a
 * day of hourly data, then fires a menu, tray or timer handler. Manual runs finish asynchronously,
 * so tests that start one poll RunInProgress before reading the results. Dialogs opened by a
 * command are driven either by a zero-delay single-shot timer posted before the blocking call or
 * by a TModalCloser that records and closes each box.
 */
#include "uFrmStatsMain.h"

#include "Clock.h"
#include "ManualRuns.h"
#include "ModalCloser.h"
#include "StatsAppFixture.h"
#include "StatsChartView.h"
#include "StatsCharts.h"
#include "StatsStyles.h"
#include "TextFile.h"
#include "uFrmDateRange.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cmath>
#include <memory>

namespace {

// The helpers are static and read only the window's public widgets, so they inspect state without
// changing it.
class StatsMainFixture : public StatsAppFixture {
protected:
    // QString::split keeps empty parts, so an empty memo yields one empty string, not an empty
    // list.
    static QStringList Lines(const TfrmStatsMain& w) {
        return w.memoMessages->toPlainText().split(QLatin1Char('\n'));
    }
    // The memo's lines without their "hh:nn:ss - " stamp.
    static QStringList Messages(const TfrmStatsMain& w) {
        // mid(11) drops the eight characters of the time and the three of " - "; a shorter line
        // becomes empty.
        QStringList messages;
        for (const QString& line : Lines(w))
            messages << line.mid(11);
        return messages;
    }

    static TDateTime UtcYesterdayNow() { return UtcYesterday(); }

    // The manual run started last has ended and its end been handled.
    static void WaitForRun(const TfrmStatsMain& w) {
        // Polls the event loop for up to 30 seconds. An ASSERT inside a void helper returns only
        // from the helper, so a timeout fails the test while the caller carries on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.RunInProgress(); }, 30000));
    }

    // The tray menu's entries, "-" for a separator.
    static QStringList TrayMenu(const TfrmStatsMain& w) {
        // Dereferences contextMenu() directly, so the tray icon must already have a menu set.
        QStringList entries;
        for (QAction* a : w.TrayIcon1->contextMenu()->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return entries;
    }
};

} // namespace

// The run time is stored as 7:30 and the last run date is given. The label pads the hour to 07:30,
// while the start message repeats the time exactly as stored.
TEST_F(StatsMainFixture, FirstActivationStartsTheScheduler) {
    WriteSettings("run time=7:30\r\nlast run date=2026-04-20\r\n");
    auto w = Shown();
    EXPECT_EQ(w->windowTitle(), "Ondrix Stats");
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_GE(w->minimumWidth(), 400);
    EXPECT_GE(w->minimumHeight(), 300);
    EXPECT_EQ(w->lblNextRunVal->text(), "07:30 UTC");
    EXPECT_EQ(w->lblLastRunVal->text(), "2026-04-20");
    EXPECT_TRUE(w->Timer1.isActive());
    EXPECT_EQ(w->Timer1.interval(), 60000);
    EXPECT_EQ(Messages(*w), QStringList{"Ondrix Stats started. Scheduled run at 7:30 UTC."});
    EXPECT_EQ(w->ActiveStyle(), "Windows10 Dark");

    // Later activations do nothing more.
    w->hide();
    w->show();
    QTest::qWait(20);
    EXPECT_EQ(Lines(*w).size(), 1);

    // Lists the first menu bar menu's entries, with "-" for separators, in the same way TrayMenu
    // lists the tray menu.
    QStringList menu;
    for (QAction* a : w->menuBar()->actions().front()->menu()->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(w->menuBar()->actions().front()->text(), "&File");
    EXPECT_EQ(menu, (QStringList{"Process &Yesterday", "Process Date &Range...", "S&top", "-",
                                 "&Settings...", "-", "E&xit"}));
}

// Adds 1005 messages to a cleared memo. The oldest five are dropped, so the first kept line is
// message 5 and the last is message 1004.
TEST_F(StatsMainFixture, MemoKeepsTheNewest1000Lines) {
    auto w = Shown();
    w->memoMessages->clear();
    for (int i = 0; i < 1005; ++i)
        w->AddMessage("message " + std::to_string(i));
    const QStringList lines = Lines(*w);
    ASSERT_EQ(lines.size(), 1000);
    // Every kept line must still carry its own stamp, which shows that trimming removes whole
    // lines and never splits one.
    static const QRegularExpression stamped(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d - message \\d+$"));
    for (const QString& line : lines)
        ASSERT_TRUE(stamped.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines.front().endsWith(" - message 5"));
    EXPECT_TRUE(lines.back().endsWith(" - message 1004"));
}

// The stored name is lowercase and is matched to Windows10 Purple. Seven double clicks step
// through the styles in a fixed order and end back on the starting style.
TEST_F(StatsMainFixture, DoubleClickCyclesDistinctReadableStyles) {
    WriteSettings("[General]\r\nStatsStyle=windows10 purple\r\n");
    auto w = Shown();
    EXPECT_EQ(w->ActiveStyle(), "Windows10 Purple");

    QSet<QRgb> windowColours;
    QStringList seen;
    for (int i = 0; i < 7; ++i) {
        // A real double click on the window's background, beside the labels.
        QWidget* background = w->centralWidget();
        // Clicks 5 px in from the top-right corner of the central widget, away from the labels, so
        // the event reaches the form itself.
        QTest::mouseDClick(background, Qt::LeftButton, {}, QPoint(background->width() - 5, 5));
        seen << w->ActiveStyle();
        // Each style is judged by the application palette, not by the window's own palette.
        const QPalette p = QApplication::palette();
        windowColours.insert(p.color(QPalette::Window).rgb());
        // Text keeps its distance from its background on every palette, hints included.
        const auto contrast = [](const QColor& a, const QColor& b) {
            return std::abs(a.lightness() - b.lightness());
        };
        EXPECT_GT(contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)), 120)
            << seen.back().toStdString();
        EXPECT_GT(contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 120)
            << seen.back().toStdString();
        EXPECT_GT(contrast(p.color(QPalette::PlaceholderText), p.color(QPalette::Window)), 60)
            << seen.back().toStdString();
    }
    EXPECT_EQ(seen, (QStringList{"Windows10 SlateGray", "Windows", "Windows10", "Windows10 Blue",
                                 "Windows10 Dark", "Windows10 Green", "Windows10 Purple"}));
    // Seven distinct window colours show that no two styles share a palette.
    EXPECT_EQ(windowColours.size(), 7);
    // The choice is stored on close, not at once.
    EXPECT_EQ(ReadIniString("General", "StatsStyle", ""), "windows10 purple");
}

TEST_F(StatsMainFixture, StyleIsStoredOnCloseAndUsedAtTheNextStart) {
    {
        // The first window exists only inside this block, so its exit completes and it is released
        // before the file is read and the next window starts.
        auto w = Shown();
        w->FormDblClick(); // Windows10 Dark -> Windows10 Green
        w->FormDblClick();
        EXPECT_EQ(w->ActiveStyle(), "Windows10 Purple");
        // The exit command hides the window, and the file check after the block shows that the
        // style was written by then.
        w->mnuExitClick();
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(ReadIniString("General", "StatsStyle", ""), "Windows10 Purple");
    auto next = Shown();
    EXPECT_EQ(next->ActiveStyle(), "Windows10 Purple");
}

// An unknown style falls back to the dark default, and start-up still runs. With no run time in
// the file, the default 00:05 appears padded in both the label and the message.
TEST_F(StatsMainFixture, UnknownStyleFallsBackAndStartUpGoesOn) {
    WriteSettings("[General]\r\nStatsStyle=Carbon\r\n");
    auto w = Shown();
    EXPECT_EQ(w->ActiveStyle(), "Windows10 Dark");
    EXPECT_EQ(w->lblNextRunVal->text(), "00:05 UTC");
    EXPECT_TRUE(w->Timer1.isActive());
    EXPECT_EQ(Messages(*w), QStringList{"Ondrix Stats started. Scheduled run at 00:05 UTC."});
}

// With a tray reported, minimising hides the window and shows the icon while the scheduler keeps
// ticking; a tray double click restores the window.
TEST_F(StatsMainFixture, MinimiseToTheTrayAndBack) {
    auto w = Shown();
    w->SetTrayAvailable(true);
    EXPECT_FALSE(w->TrayIcon1->isVisible());
    // The short wait lets the window-state change be handled before its effects are checked.
    w->showMinimized();
    QTest::qWait(20);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->TrayIcon1->isVisible());
    EXPECT_TRUE(w->Timer1.isActive());

    emit w->TrayIcon1->activated(QSystemTrayIcon::DoubleClick);
    QTest::qWait(20);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->TrayIcon1->isVisible()); // the icon stays
}

// Without a tray, minimising behaves normally and the tray icon stays hidden.
TEST_F(StatsMainFixture, WithoutATrayAMinimisedWindowStaysInTheTaskBar) {
    auto w = Shown();
    w->SetTrayAvailable(false);
    w->showMinimized();
    QTest::qWait(20);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isMinimized());
    EXPECT_FALSE(w->TrayIcon1->isVisible());
}

// Processes UTC yesterday through the menu. The memo must open with the manual-run line and end
// with "Done." followed by the separator line.
TEST_F(StatsMainFixture, ProcessYesterdayAndOutputErrors) {
    const TDateTime yesterday = UtcYesterdayNow();
    WriteDay(yesterday);
    auto w = Shown();
    w->memoMessages->clear();
    w->mnuProcessYesterdayClick();
    WaitForRun(*w);
    QStringList messages = Messages(*w);
    EXPECT_EQ(messages.front(),
              QString::fromStdString("Manual run: processing " + DateText(yesterday) + "..."));
    EXPECT_EQ(messages.at(messages.size() - 2), "Done.");
    EXPECT_EQ(messages.back(), RunSeparatorLine);
    // The status panel keeps the last progress text of the run instead of being cleared.
    EXPECT_EQ(w->StatusPanel0->text(), "Reading hour 10...");

    // The stats file cannot be written: a message box, no "Done.", and the program goes on.
    std::filesystem::remove(StatsFileName(yesterday));
    std::filesystem::create_directories(StatsFileName(yesterday));
    w->memoMessages->clear();
    {
        // The closer records every message box opened during the run; exactly one is expected, and
        // it must name the stats file.
        TModalCloser closer;
        w->mnuProcessYesterdayClick();
        WaitForRun(*w);
        QTest::qWait(20);
        ASSERT_EQ(closer.Texts().size(), 1);
        EXPECT_TRUE(
            closer.Texts().front().contains(QString::fromStdString(StatsBaseName(yesterday))))
            << closer.Texts().front().toStdString();
    }
    EXPECT_FALSE(Messages(*w).contains("Done."));
    EXPECT_TRUE(w->Timer1.isActive());
    // Once the directory is removed, the next run succeeds, which shows the failed run left the
    // window able to run again.
    std::filesystem::remove(StatsFileName(yesterday));
    w->mnuProcessYesterdayClick();
    WaitForRun(*w);
    EXPECT_TRUE(Messages(*w).contains("Done."));
}

// Writes three days of data and drives the date range dialog from a timer. The timer must be
// posted before the command, because mnuProcessDateClick blocks in the dialog.
TEST_F(StatsMainFixture, DateRangeCommandProcessesEachDayInOrder) {
    for (int d = 1; d <= 3; ++d)
        WriteDay(EncodeDate(2026, 4, d));
    auto w = Shown();
    w->memoMessages->clear();
    // The dialog opens with UTC yesterday; the test picks the range and confirms.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmDateRange*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The dialog opens on UTC yesterday, and the end date cannot go past it.
        EXPECT_EQ(FromQDate(dialog->dtpStartDate->date()), UtcYesterday());
        EXPECT_EQ(FromQDate(dialog->dtpEndDate->maximumDate()), UtcYesterday());
        dialog->dtpStartDate->setDate(QDate(2026, 4, 1));
        dialog->dtpEndDate->setDate(QDate(2026, 4, 3));
        dialog->btnOK->click();
    });
    w->mnuProcessDateClick();
    WaitForRun(*w);
    const QStringList messages = Messages(*w);
    EXPECT_EQ(messages.front(), "Processing 3 day(s) from 2026-04-01 to 2026-04-03...");
    // Keeps only the per-day result lines, which must appear in date order.
    QStringList processed = messages.filter(QRegularExpression(QStringLiteral("^Processed ")));
    EXPECT_EQ(processed, (QStringList{"Processed 2026-04-01: 1 samples from 1 files.",
                                      "Processed 2026-04-02: 1 samples from 1 files.",
                                      "Processed 2026-04-03: 1 samples from 1 files."}));
    // The summary is second to last because the run separator follows it.
    EXPECT_EQ(messages.at(messages.size() - 2), "Range complete: 3 processed, 0 failed.");

    // Cancel runs nothing.
    w->memoMessages->clear();
    // Cancel starts no run, so there is nothing to wait for and the memo stays empty.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmDateRange*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->btnCancel->click();
    });
    w->mnuProcessDateClick();
    // Compares the plain text because Lines would report one empty line for an empty memo.
    EXPECT_EQ(w->memoMessages->toPlainText(), "");
}

// The clock starts at 10:00, and the previous day's stats path is a directory, so the scheduled
// run fails. Five one-minute ticks must start the run once and show its error in one box.
TEST_F(StatsMainFixture, ScheduledRunErrorIsShownOnceInABox) {
    // The clock is installed before the window is created so the scheduler reads the manual time;
    // it is reset to nullptr at the end.
    TManualClock clock(EncodeDateTime({2026, 4, 20, 10, 0, 0, 0}));
    SetClock(&clock);
    const TDateTime day = EncodeDate(2026, 4, 19);
    WriteDay(day);
    std::filesystem::create_directories(StatsFileName(day));
    {
        auto w = Shown();
        TModalCloser closer;
        for (int i = 0; i < 5; ++i) {
            // Advancing 60000 ms and calling Timer1Timer directly stands in for one tick of the
            // minute timer without waiting for it.
            clock.AdvanceMs(60000);
            w->Timer1Timer();
        }
        QTest::qWait(50);
        EXPECT_EQ(closer.Texts().size(), 1);
        EXPECT_EQ(Messages(*w).filter(QStringLiteral("Scheduled run starting")).size(), 1);
        // Five one-minute steps from 10:00:00 put the last check at 10:05:00.
        EXPECT_TRUE(w->StatusPanel0->text().startsWith("Checked at 10:05:00 UTC"))
            << w->StatusPanel0->text().toStdString();
    }
    SetClock(nullptr);
}

// The dialog is driven from a timer. A run time typed as 6:45 is stored as typed, while the label
// pads it to 06:45.
TEST_F(StatsMainFixture, SettingsCommandUpdatesTheRunLabels) {
    auto w = Shown();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* runTime = dialog->findChild<QLineEdit*>(QStringLiteral("editRunTime"));
        ASSERT_NE(runTime, nullptr);
        runTime->setText(QStringLiteral("6:45"));
        dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    w->mnuSettingsClick();
    EXPECT_EQ(w->lblNextRunVal->text(), "06:45 UTC");
    EXPECT_EQ(Messages(*w).back(), "Settings updated.");
    EXPECT_EQ(ReadIniString("Stats", "run time", ""), "6:45");
}

// Before any processing, the year view reports that there are no statistics. After a manual run,
// the view re-reads the files on its own and lists one day.
TEST_F(StatsMainFixture, ChartsTabFollowsProcessedDaysAndShowsADayOnClick) {
    const TDateTime yesterday = UtcYesterdayNow();
    const int year = DecodeDateTime(yesterday).Year;
    auto w = Shown();
    ASSERT_EQ(w->tabsMain->count(), 2);
    EXPECT_EQ(w->tabsMain->tabText(0), "Messages");
    EXPECT_EQ(w->tabsMain->tabText(1), "Charts");
    w->tabsMain->setCurrentIndex(1);
    // A fixed window size gives the canvas a known plot area for the pixel arithmetic below.
    w->resize(1000, 800);
    TStatsChartView& charts = *w->chartView;
    charts.ShowYear(year);
    EXPECT_NE(charts.Problem().find("No statistics for " + std::to_string(year) + " yet"),
              std::string::npos)
        << charts.Problem();

    // Processing a day is enough: the tab reads the files again by itself.
    WriteDay(yesterday);
    w->mnuProcessYesterdayClick();
    WaitForRun(*w);
    QTest::qWait(20);
    EXPECT_EQ(charts.Problem(), "");
    ASSERT_EQ(charts.Stats().Days.size(), 1u);
    // The combo box holds one entry for the whole year and one per day.
    EXPECT_EQ(charts.findChild<QComboBox*>("cmbChartDay")->count(), 2); // the year and the day

    // A click on the day in the year view shows its histograms; the tooltip names the bin.
    TStatsChartCanvas& canvas = *charts.Canvas();
    canvas.repaint();
    ASSERT_FALSE(canvas.Panels().empty());
    const TChartPanel& freq = canvas.Panels().front();
    // Days are whole units of TDateTime, so yesterday + 0.5 is its noon. Its share of the X range,
    // times the plot width, plus the plot's left edge gives the pixel. For example, with X from
    // yesterday - 3 to yesterday + 4, noon sits at 3.5 / 7, the middle of the plot.
    const int x =
        static_cast<int>(freq.Plot.left() + (yesterday + 0.5 - freq.X.Min) /
                                                (freq.X.Max - freq.X.Min) * freq.Plot.width());
    const QPoint onDay(x, freq.Plot.center().y());
    // rfind(prefix, 0) == 0 is a starts-with test.
    EXPECT_EQ(canvas.HoverText(onDay).rfind(DateText(yesterday) + ": 1 samples", 0), 0u)
        << canvas.HoverText(onDay);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, onDay);
    EXPECT_EQ(charts.Day(), DateText(yesterday));
    canvas.repaint();
    ASSERT_EQ(canvas.Panels().size(), 2u); // one value of each metric above the thresholds
    const TChartPanel& rocof = canvas.Panels().front();
    EXPECT_EQ(rocof.Metric, "ROCOF");
    EXPECT_EQ(canvas.HoverText(rocof.Plot.center()).rfind("ROCOF bin ", 0), 0u)
        << canvas.HoverText(rocof.Plot.center());
}

TEST_F(StatsMainFixture, TrayClickDoubleClickAndMenuToggleTheWindow) {
    auto w = Shown();
    w->SetTrayAvailable(true);
    w->showMinimized();
    QTest::qWait(20);
    ASSERT_FALSE(w->isVisible());
    ASSERT_TRUE(w->TrayIcon1->isVisible());
    // The menu has four actions: Show, Process Yesterday Now, a separator, and Exit at index 3.
    EXPECT_EQ(TrayMenu(*w), (QStringList{"Show", "Process Yesterday Now", "-", "E&xit"}));

    // A single click shows a hidden window, and hides a shown one.
    emit w->TrayIcon1->activated(QSystemTrayIcon::Trigger);
    QTest::qWait(20);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_EQ(TrayMenu(*w).front(), "Hide");
    emit w->TrayIcon1->activated(QSystemTrayIcon::Trigger);
    QTest::qWait(20);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(TrayMenu(*w).front(), "Show");

    // Where a tray reports both clicks of a double click and then the double click, the
    // window ends up shown.
    emit w->TrayIcon1->activated(QSystemTrayIcon::Trigger);
    emit w->TrayIcon1->activated(QSystemTrayIcon::DoubleClick);
    QTest::qWait(20);
    EXPECT_TRUE(w->isVisible());

    // The menu's entries are the window's own commands.
    QList<QAction*> menu = w->TrayIcon1->contextMenu()->actions();
    menu[0]->trigger(); // Hide
    QTest::qWait(20);
    EXPECT_FALSE(w->isVisible());
    menu[0]->trigger(); // Show
    QTest::qWait(20);
    EXPECT_TRUE(w->isVisible());
    // The tray's Exit is the very same QAction as the window's own Exit command.
    EXPECT_EQ(menu[3], w->actExit);

    const TDateTime yesterday = UtcYesterdayNow();
    WriteDay(yesterday);
    w->memoMessages->clear();
    menu[1]->trigger();                 // Process Yesterday Now
    // The entry is disabled as soon as the run starts and is enabled again once the run has ended.
    EXPECT_FALSE(menu[1]->isEnabled()); // while the run goes on
    WaitForRun(*w);
    EXPECT_TRUE(menu[1]->isEnabled());
    EXPECT_EQ(Messages(*w).front(),
              QString::fromStdString("Manual run: processing " + DateText(yesterday) + "..."));
    EXPECT_TRUE(Messages(*w).contains("Done."));

    menu[3]->trigger(); // Exit
    QTest::qWait(20);
    EXPECT_FALSE(w->isVisible());
}

// One stats file holds 35 identical rows of days with voltage, which is enough data for five chart
// panels.
TEST_F(StatsMainFixture, ChartsStayReadableAtEverySize) {
    // 35 days of spring with voltage: five panels.
    const TDateTime first = EncodeDate(2025, 3, 10);
    std::string rows = "Date,SampleCount,FreqMin,FreqMax,FreqMean,FreqStdDev,VoltMin,VoltMax,"
                       "VoltMean,MaxPosROCOF,MaxNegROCOF,MaxPosDelta,MaxNegDelta\r\n";
    for (int d = 0; d < 35; ++d)
        rows += DateText(first + d) +
                ",518400,49.9000,50.1000,50.0000,0.02000,118.0,122.0,120.0,0.01000,-0.01000,"
                "0.0200,-0.0300\r\n";
    // The stats directory must exist before the file is written into it.
    std::filesystem::create_directories(StatsDir());
    WriteWholeFile(StatsFileName(first), rows);
    auto w = Shown();
    w->tabsMain->setCurrentIndex(1);
    TStatsChartView& charts = *w->chartView;
    charts.ShowYear(2025);
    ASSERT_EQ(charts.Problem(), "");
    // Zooming to the data is expected to be on by default.
    EXPECT_TRUE(charts.ZoomToData());
    TStatsChartCanvas& canvas = *charts.Canvas();

    // The default size: the panels keep their height and scroll.
    QTest::qWait(20);
    canvas.repaint();
    ASSERT_EQ(canvas.Panels().size(), 5u);
    for (const TChartPanel& panel : canvas.Panels())
        EXPECT_GE(panel.Plot.height(), 110);
    // At the default size the panels are taller than the viewport, so the view scrolls.
    EXPECT_GT(charts.Scroller()->verticalScrollBar()->maximum(), 0);
    // Zoomed to the days with a row: each day is a hand's width, and hover tells its figures.
    const TChartPanel& freq = canvas.Panels().front();
    // The rows cover first to first + 34, so the data ends at first + 35, and the zoom pads three
    // days on each side.
    EXPECT_EQ(freq.X.Min, first - 3);
    EXPECT_EQ(freq.X.Max, first + 35 + 3);
    // The pixel for noon of the eleventh day, worked out the same way as in the earlier Charts
    // test.
    const int x =
        static_cast<int>(freq.Plot.left() + (first + 10.5 - freq.X.Min) /
                                                (freq.X.Max - freq.X.Min) * freq.Plot.width());
    EXPECT_EQ(canvas.HoverText(QPoint(x, freq.Plot.center().y())).rfind(DateText(first + 10), 0),
              0u);

    // A large window: no scrolling, the panels share the height.
    w->resize(1280, 1000);
    QTest::qWait(20);
    canvas.repaint();
    // At 1280 by 1000 the panels fit without scrolling, yet each keeps at least 110 px of plot.
    EXPECT_EQ(charts.Scroller()->verticalScrollBar()->maximum(), 0);
    for (const TChartPanel& panel : canvas.Panels())
        EXPECT_GE(panel.Plot.height(), 110);

    // Off: the whole year.
    charts.SetZoomToData(false);
    canvas.repaint();
    // With zoom off, the axis runs from the first day of the year to the first day of the next.
    EXPECT_EQ(canvas.Panels().front().X.Min, EncodeDate(2025, 1, 1));
    EXPECT_EQ(canvas.Panels().front().X.Max, EncodeDate(2026, 1, 1));
    // The day view keeps its two panels readable too.
    charts.ShowDay(DateText(first));
    // The day view's canvas asks for at least the minimum height for two panels in its own font.
    EXPECT_GE(canvas.minimumHeight(), ChartsMinimumHeight(canvas.font(), 2));
}
