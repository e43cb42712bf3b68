/*
 * Exercises the monitor's main window end to end. A fixture points the settings file into a fresh
 * temporary folder, and the tests drive the window with synthetic readings, menu actions, window
 * resizes and a manual clock. They then check the read-outs, the status panels, the trigger grid,
 * the stored window bounds and the modal dialogs. Each test writes any settings of its own before
 * it builds TfrmMain, and FModals collects the texts of modal boxes and answers file dialogs, so
 * tests can assert on them without waiting for a person.
 */
#include "Ondrix_Main.h"

#include "ChartWidget.h"
#include "Clock.h"
#include "ClockTimers.h"
#include "Debug.h"
#include "EventCounter.h"
#include "IniFunctions.h"
#include "LinkSupervisor.h"
#include "ModalCloser.h"
#include "MonitorCore.h"
#include "PanelLabel.h"
#include "Playback.h"
#include "TempDir.h"
#include "TestPty.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// A settings file in a fresh folder that is also the data directory, so start-up has
// nothing to warn about.
class TfrmMainTest : public ::testing::Test {
protected:
    // The override has to come before the writes so that they land in the temporary ini. The port
    // named is a path in the temp folder that does not exist, so a window built here starts
    // offline.
    void SetUp() override {
        SetIniFileNameOverride(FIni);
        Write("General", "Data Directory", FDir.Dir());
        Write("General", "Com port", FDir.File("no-such-port"));
        Write("General", "Play Trigger Sound", "0");
    }
    // Clearing the override sends later settings access back to the default file. The folder and
    // its ini go away with FDir.
    void TearDown() override { SetIniFileNameOverride(""); }

    static void Write(const std::string& section, const std::string& key,
                      const std::string& value) {
        WriteIniString(section, key, value);
    }
    // The "<missing>" default lets a test tell an absent key from any stored value. The bounds
    // tests rely on this.
    static std::string Read(const std::string& section, const std::string& key) {
        return ReadIniString(section, key, "<missing>");
    }
    // Only the first command-line argument is set. Tests pass "d" for the playback item and "1"
    // for going online at start.
    static TMonitorOptions Options(const std::string& first = "") {
        TMonitorOptions o;
        o.FirstArgument = first;
        return o;
    }
    // Shows the window and lets the posted first paint run.
    static void ShowAndSettle(TfrmMain& frm) {
        frm.show();
        // processEvents runs the events already posted, such as the first paint, once. It does not
        // wait for timers.
        QApplication::processEvents();
    }
    // One reading of frequency f through the pipeline, as the device would send it.
    static void Feed(TfrmMain& frm, float f, int times) {
        // Packets are built with the window's own calibration counts and frequency resolution and
        // go straight into ProcessPacket, so each reading is handled before Feed returns and no
        // serial port is involved.
        const TMonitorSettings& s = frm.Core().Settings();
        for (int i = 0; i < times; ++i)
            frm.Core().ProcessPacket(
                TPlayback::SyntheticPacket(f, s.FCalibrationCounts, s.FFreqResolution));
    }

    TTempDir FDir;
    // FDir is declared before FIni, and members are initialised in declaration order, so the
    // folder already exists when FIni's path is built from it.
    std::string FIni = FDir.File("ondrix.ini");
    TModalCloser FModals;
};

// The width a cell needs to show text whole: the text and the delegate's margins.
int CellWidthFor(const QTableWidget& grid, const QString& text) {
    // The margin counts both sides. For example, a focus-frame margin of 2 gives 2 * (2 + 1) = 6
    // pixels on top of the text's advance.
    const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    return grid.fontMetrics().horizontalAdvance(text) + margin;
}

// Every heading and cell shows whole, and the columns fill the grid with no sideways scroll.
void ExpectWholeTextsFillingTheGrid(const QTableWidget& grid) {
    // Pending resizes and column adjustments run first, so the widths read below are the settled
    // ones.
    QApplication::processEvents();
    int total = 0;
    for (int c = 0; c < grid.columnCount(); ++c) {
        total += grid.columnWidth(c);
        const QHeaderView& header = *grid.horizontalHeader();
        // A heading needs its text plus the header margin on each side.
        EXPECT_GE(grid.columnWidth(c),
                  header.fontMetrics().horizontalAdvance(grid.horizontalHeaderItem(c)->text()) +
                      2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin))
            << "heading of column " << c;
        for (int r = 0; r < grid.rowCount(); ++r)
            if (const QTableWidgetItem* item = grid.item(r, c)) {
                EXPECT_GE(grid.columnWidth(c), CellWidthFor(grid, item->text()))
                    << item->text().toStdString();
            }
    }
    // The columns must add up exactly to the viewport width, and a scroll-bar maximum of 0 means
    // there is nothing to scroll sideways to.
    EXPECT_EQ(total, grid.viewport()->width());
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
}

// The alarm colour is read from the label's palette Window role, the same role the tests set and
// compare.
QColor Background(const QLabel* label) {
    return label->palette().color(QPalette::Window);
}

} // namespace

TEST_F(TfrmMainTest, StartsOfflineWithEmptyGridAndTheTimeLineFilledAfterShowing) {
    TfrmMain frm(Options());
    frm.show();
    // The first fill is posted: it runs once the event loop does.
    EXPECT_EQ(frm.Chart1->Lines()[0].Count(), 0u);
    QApplication::processEvents();
    EXPECT_EQ(frm.Chart1->Lines()[0].Count(), static_cast<std::size_t>(frm.Core().BufferSize()));

    // Panel 1 is the link state, panel 2 the active triggers and panel 3 the bad-packet count.
    EXPECT_EQ(frm.PanelText(1), "Offline");
    EXPECT_EQ(frm.PanelText(2), "No active triggers");
    EXPECT_EQ(frm.PanelText(3), "Bad pkts: 0");
    EXPECT_EQ(frm.mnuControlStart->text(), "&Go Online");
    EXPECT_EQ(frm.mnuControlStart->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(frm.mnuControlDebug->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_EQ(frm.mnuFileSettings->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(frm.windowTitle(), "Ondrix #1"); // the default device name
    EXPECT_EQ(frm.txtUptime->text(), "0:00:00");
    EXPECT_EQ(frm.txtBadPct->text(), "0");
    EXPECT_FALSE(frm.Link().Online());

    const char* headings[] = {"Date", "Start", "Stop", "Delta f", "Slope", "Type"};
    ASSERT_EQ(frm.gridTrigger->columnCount(), 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(frm.gridTrigger->horizontalHeaderItem(c)->text(), headings[c]);
    EXPECT_EQ(frm.gridTrigger->rowCount(), 1); // the blank row below the heading
    // A correct start-up raises no modal box.
    EXPECT_TRUE(FModals.Texts().isEmpty());
}

TEST_F(TfrmMainTest, LayoutAt800x600) {
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    // The bounds given are the outer frame, as the size check after the events confirms.
    frm.SetWindowBounds({0, 0, 800, 600});
    QApplication::processEvents();
    ASSERT_EQ(frm.frameGeometry().size(), QSize(800, 600));

    // All eight read-out labels share one left edge.
    for (QLabel* label : {frm.lblFreqLabel, frm.lblFreq, frm.lblTrigOutLabel, frm.txtDeltaOut,
                          frm.lblVTROCOut, frm.txtVTROCOut, frm.lblVolts, frm.txtVolts})
        EXPECT_EQ(label->x(), 635) << label->text().toStdString();
    EXPECT_EQ(frm.grpStats->x(), 625);
    EXPECT_EQ(frm.grpStats->width(), 159);
    EXPECT_EQ(frm.Chart1->size(), QSize(615, 300));
    EXPECT_EQ(frm.gridTrigger->width(), 768);
    EXPECT_EQ(frm.gridTrigger->y(), 323);
    EXPECT_EQ(frm.gridTrigger->height(), 192);
    ExpectWholeTextsFillingTheGrid(*frm.gridTrigger);
    // The clock panel at the right end takes its room from every panel in proportion.
    const int clock = frm.ClockPanelWidth();
    EXPECT_GT(clock, 0);
    // The nominal widths are 133, 133, 266, 133 and 133. Each one loses its share of the clock
    // panel, clock * width / 800, using integer division. For example, a clock panel of 80 gives
    // 133 - 13 = 120 and 266 - 26 = 240.
    const int panels[] = {133 - clock * 133 / 800, 133 - clock * 133 / 800, 266 - clock * 266 / 800,
                          133 - clock * 133 / 800, 133 - clock * 133 / 800};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(frm.PanelWidth(p), panels[p]) << "panel " << p;
}

// Only the lowercase "d" shows the playback item. No case goes online, because the port does not
// exist.
TEST_F(TfrmMainTest, PlaybackItemOnlyWithTheArgumentSmallD) {
    struct {
        const char* argument;
        bool visible;
    } cases[] = {{"d", true}, {"D", false}, {"", false}, {"x", false}};
    for (const auto& c : cases) {
        // Each case builds a fresh window, so one case cannot affect the next.
        TfrmMain frm(Options(c.argument));
        ShowAndSettle(frm);
        EXPECT_EQ(frm.mnuDebugPlayBack->isVisible(), c.visible) << "argument " << c.argument;
        EXPECT_FALSE(frm.Link().Online());
    }
}

TEST_F(TfrmMainTest, StoredBoundsAreRestoredWithinTheMinimumSize) {
    Write("Window", "Left", "40");
    Write("Window", "Top", "30");
    Write("Window", "Width", "300"); // below the minimum of 450 x 500
    Write("Window", "Height", "200");
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    // The stored position is kept as it is, while a size below the minimum is raised to it.
    EXPECT_EQ(frm.OuterBounds().Left, 40);
    EXPECT_EQ(frm.OuterBounds().Top, 30);
    EXPECT_EQ(frm.OuterBounds().Width, 450);
    EXPECT_EQ(frm.OuterBounds().Height, 500);
}

TEST_F(TfrmMainTest, ClosingStoresTheBoundsWhenRemembered) {
    struct {
        const char* remember;
        bool stored;
    } cases[] = {{"1", true}, {"0", false}, {"yes", false}};
    for (const auto& c : cases) {
        Write("General", "Remember Window Position", c.remember);
        TfrmMain frm(Options());
        ShowAndSettle(frm);
        frm.SetWindowBounds({70, 60, 700, 550});
        QApplication::processEvents();
        const TWindowBounds b = frm.OuterBounds();
        // The value written is the same text as Read's default. After the close, "<missing>"
        // therefore means this close stored nothing, whatever an earlier case left behind.
        Write("Window", "Width", "<missing>"); // forget what an earlier case stored
        frm.close();
        if (c.stored) {
            EXPECT_EQ(Read("Window", "Top"), std::to_string(b.Top));
            EXPECT_EQ(Read("Window", "Left"), std::to_string(b.Left));
            EXPECT_EQ(Read("Window", "Width"), std::to_string(b.Width));
            EXPECT_EQ(Read("Window", "Height"), std::to_string(b.Height));
            // The stored width is the 700 set through SetWindowBounds, so the outer frame's size
            // is what gets saved.
            EXPECT_EQ(Read("Window", "Width"), "700");
        } else {
            EXPECT_EQ(Read("Window", "Width"), "<missing>") << "remember " << c.remember;
        }
    }
}

// Exit quits the application's event loop with code 0. It does not close the window, so the bounds
// are never written.
TEST_F(TfrmMainTest, ExitEndsTheEventLoopWithoutStoringTheBounds) {
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    // The zero-delay shot fires only once exec below is running the loop.
    QTimer::singleShot(0, frm.mnuFileExit, &QAction::trigger);
    // A safety net: if Exit did not end the loop, the test fails instead of hanging. The
    // timer is the test's own, so it dies with the test: a free single shot would fire 5 s
    // later inside another test, write into this test's gone stack and end that test's loop.
    bool timedOut = false;
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    safetyNet.start(5000);
    // Exit makes exec return 0, while the safety net would return 1.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(frm.isVisible()); // the close handler never ran
    EXPECT_EQ(Read("Window", "Width"), "<missing>");
}

// The grid's last row is always blank. Adding an event fills that row and appends a new blank one,
// and the heading is the header, not a row.
TEST_F(TfrmMainTest, EventRowsFillTheBlankRowAndKeepOneBelow) {
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    const std::string first[6] = {"12/14/26", "10:00:00", "10:00:09", "0.050", "", "Over"};
    const std::string second[6] = {"12/14/26", "10:05:00", "10:05:04", "0.021", "0.004", "Delta"};
    frm.AddTriggerRow(first);
    ASSERT_EQ(frm.gridTrigger->rowCount(), 2); // heading, event, blank
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(frm.gridTrigger->item(0, c)->text().toStdString(), first[c]);
    // The new blank row has no items yet.
    EXPECT_EQ(frm.gridTrigger->item(1, 0), nullptr);

    frm.AddTriggerRow(second);
    ASSERT_EQ(frm.gridTrigger->rowCount(), 3);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(frm.gridTrigger->item(1, c)->text().toStdString(), second[c]);
    EXPECT_EQ(frm.gridTrigger->currentRow(), 2); // the new blank row, column 0
    EXPECT_EQ(frm.gridTrigger->currentColumn(), 0);
}

TEST_F(TfrmMainTest, TheGridShowsWholeTypeTextsAtTheDefaultSizeAndScrollsOnlyWhenNarrow) {
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    ExpectWholeTextsFillingTheGrid(*frm.gridTrigger);
    const std::string sag[6] = {"12/14/26", "10:00:00", "10:00:09", "98.2", "", "Volt Under 105.0"};
    frm.AddTriggerRow(sag);
    ExpectWholeTextsFillingTheGrid(*frm.gridTrigger);
    // A threshold typed with more digits than usual widens its column when it shows up.
    const std::string wide[6] = {"12/14/26", "10:05:00", "10:05:09",
                                 "998.2",    "",         "Volt Under 1050.00"};
    frm.AddTriggerRow(wide);
    ExpectWholeTextsFillingTheGrid(*frm.gridTrigger);

    // In the smallest window the texts stay whole and the grid scrolls sideways to them.
    frm.SetWindowBounds({0, 0, 450, 500});
    QApplication::processEvents();
    const QTableWidget& grid = *frm.gridTrigger;
    // The Type column keeps its widest text whole, so the grid scrolls sideways instead.
    EXPECT_GE(grid.columnWidth(5), CellWidthFor(grid, QStringLiteral("Volt Under 1050.00")));
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
}

TEST_F(TfrmMainTest, OverFrequencyTurnsTheReadoutRedAndIsRecordedInTheGrid) {
    // The over/under trigger delay is set here. The 100 ms advance further down is longer than it.
    Write("Over Under", "OU Trigger Delay", "30");
    // With a manual clock, time moves only through AdvanceMs, so the delay check happens exactly
    // where the test chooses.
    TManualClock clock(EncodeDateTime({2025, 3, 9, 14, 3, 7, 250}));
    SetClock(&clock);
    TClockTimers timers;
    // The window takes its timers from this TClockTimers, so Poll fires them against the manual
    // clock.
    TfrmMain frm(Options(), nullptr, &timers);
    ShowAndSettle(frm);
    const QColor normal = Background(frm.lblFreq);
    EXPECT_NE(normal, QColor(Qt::red));

    Feed(frm, 60.1f, 15); // the median climbs over 60.05 Hz
    EXPECT_EQ(Background(frm.lblFreq), QColor(Qt::red));
    EXPECT_TRUE(frm.PanelText(2).startsWith("Over"));
    EXPECT_EQ(frm.lblFreq->text(), "60.100"); // tests keep the default separators
    clock.AdvanceMs(100);                     // longer than the delay: the event counts
    // Poll runs the timers that are due after the advance, so the trigger delay is seen to have
    // passed before the frequency falls back.
    timers.Poll();
    Feed(frm, 60.0f, 15);
    EXPECT_EQ(Background(frm.lblFreq), normal);
    EXPECT_FALSE(frm.PanelText(2).contains("Over")); // the step back may leave a delta active
    // One recorded event plus the blank row.
    ASSERT_EQ(frm.gridTrigger->rowCount(), 2);
    ASSERT_NE(frm.gridTrigger->item(0, 5), nullptr);
    // Column 5 is Type and column 1 is Start, as the heading order shows.
    EXPECT_TRUE(frm.gridTrigger->item(0, 5)->text().contains("Over"));
    EXPECT_FALSE(frm.gridTrigger->item(0, 1)->text().isEmpty());
    // Restores the default clock before the manual one goes out of scope.
    SetClock(nullptr);
}

// The window is not shown. SetReadoutAlarm alone changes the palette colour that Background reads.
TEST_F(TfrmMainTest, AlarmColoursEveryTriggerReadout) {
    TfrmMain frm(Options());
    // The normal colour is taken from one read-out and compared against all four.
    const QColor normal = Background(frm.txtVolts);
    struct {
        TReadout readout;
        QLabel* label;
    } cases[] = {{TReadout::Freq, frm.lblFreq},
                 {TReadout::DeltaOut, frm.txtDeltaOut},
                 {TReadout::VTROCOut, frm.txtVTROCOut},
                 {TReadout::Volts, frm.txtVolts}};
    for (const auto& c : cases) {
        frm.SetReadoutAlarm(c.readout, true);
        EXPECT_EQ(Background(c.label), QColor(Qt::red));
        frm.SetReadoutAlarm(c.readout, false);
        EXPECT_EQ(Background(c.label), normal);
    }
}

// Median output goes into the debug memo only while the debug window is visible. Ctrl+D is the
// mnuControlDebug action.
TEST_F(TfrmMainTest, CtrlDTogglesTheDebugWindowAndTheMedianFillsIt) {
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    EXPECT_FALSE(frm.IsDebugVisible());
    frm.mnuControlDebug->trigger();
    EXPECT_TRUE(frm.IsDebugVisible());
    Feed(frm, 60.0f, 3);
    EXPECT_FALSE(frm.DebugWindow().Memo1->toPlainText().isEmpty());
    frm.mnuControlDebug->trigger();
    EXPECT_FALSE(frm.IsDebugVisible());
    // The memo is cleared after hiding it, so any text found later would have to come from
    // readings fed while it was hidden.
    frm.DebugWindow().Memo1->clear();
    Feed(frm, 60.0f, 3);
    EXPECT_TRUE(frm.DebugWindow().Memo1->toPlainText().isEmpty());
}

TEST_F(TfrmMainTest, WarningsAppearInAModalBox) {
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    frm.ShowWarning("Cannot open port!");
    EXPECT_EQ(FModals.Texts(), QStringList{"Cannot open port!"});
}

TEST_F(TfrmMainTest, MissingDataDirectoryIsReportedAtStart) {
    // The data directory is set to a path inside the temp folder that is never created.
    Write("General", "Data Directory", FDir.File("absent"));
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    EXPECT_EQ(FModals.Texts(), QStringList{"Data directory does not exist!"});
}

// Each trigger opens a dialog of the named class. A timer rejects it after 50 ms. Afterwards no
// QDialog child is left, which shows that every opening made a new dialog and released it.
TEST_F(TfrmMainTest, SettingsAndAboutOpenANewModalDialogEachTimeAndReleaseIt) {
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    struct {
        QAction* item;
        const char* className;
    } cases[] = {{frm.mnuFileSettings, "TfrmSettings"}, {frm.mnuHelpAbout, "TfrmAbout"}};
    for (const auto& c : cases) {
        for (int opening = 0; opening < 2; ++opening) {
            QString seen;
            // The shot is queued before the trigger and fires inside the dialog's own modal loop.
            QTimer::singleShot(50, &frm, [&] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    seen = QString::fromLatin1(dialog->metaObject()->className());
                    dialog->reject();
                }
            });
            c.item->trigger(); // returns once the dialog has closed
            EXPECT_EQ(seen, c.className);
            EXPECT_TRUE(frm.findChildren<QDialog*>().isEmpty()) << c.className;
        }
    }
    EXPECT_TRUE(FModals.Texts().isEmpty());
}

// The window goes online at start when the first argument is "1" or the setting is "1". "D" is not
// enough.
TEST_F(TfrmMainTest, GoesOnlineAtStartWithArgumentOneOrTheSetting) {
    // The pseudo-terminal gives a real device path that the link can open.
    TPseudoTerminal pty;
    ASSERT_FALSE(pty.Path().empty());
    Write("General", "Com port", pty.Path());
    struct {
        const char* argument;
        const char* setting;
        bool online;
    } cases[] = {{"1", "0", true}, {"", "1", true}, {"", "0", false}, {"D", "0", false}};
    for (const auto& c : cases) {
        Write("General", "Go online at Startup", c.setting);
        TfrmMain frm(Options(c.argument));
        ShowAndSettle(frm);
        EXPECT_EQ(frm.Link().Online(), c.online) << c.argument << " / " << c.setting;
        EXPECT_EQ(frm.mnuControlStart->text(), c.online ? "&Go Offline" : "&Go Online");
        EXPECT_EQ(frm.PanelText(1), c.online ? "Online" : "Offline");
        frm.close();
    }
    EXPECT_TRUE(FModals.Texts().isEmpty());
}

namespace {
// Writes (or overwrites) play.txt with the given number of identical lines, one reading per line.
std::string WritePlaybackFile(const TTempDir& dir, int lines) {
    const std::string path = dir.File("play.txt");
    std::ofstream out(path);
    for (int i = 0; i < lines; ++i)
        out << "60.01\n";
    return path;
}
} // namespace

TEST_F(TfrmMainTest, PlaybackPlaysTheChosenFileAndIsRefusedWhileOnline) {
    Write("General", "Cycles per sample", "1"); // 16 ms a line keeps the test short
    TPseudoTerminal pty;
    Write("General", "Com port", pty.Path());
    TfrmMain frm(Options("d"));
    ShowAndSettle(frm);
    // The answer is queued for the next file dialog, and FileDialogs counts the dialogs that were
    // opened.
    FModals.ChooseFile(QString::fromStdString(WritePlaybackFile(FDir, 5)));
    // The trigger plays the whole file before it returns, so all five packets have already been
    // counted here.
    frm.mnuDebugPlayBack->trigger();
    EXPECT_EQ(FModals.FileDialogs(), 1);
    EXPECT_EQ(frm.Core().TotalPackets(), 5);
    EXPECT_EQ(frm.lblFreq->text(), "60.010");

    // Going online makes playback refuse to start, and it never asks for a file.
    frm.mnuControlStart->trigger();
    ASSERT_TRUE(frm.Link().Online());
    frm.mnuDebugPlayBack->trigger();
    EXPECT_EQ(FModals.FileDialogs(), 1); // no dialog at all while online
}

// The close fires from inside the running playback's loop. At 166 ms a line, about three lines
// have played by 500 ms, well under 20.
TEST_F(TfrmMainTest, ClosingTheWindowStopsARunningPlayback) {
    TfrmMain frm(Options("d")); // 166 ms a line: 200 lines would take half a minute
    ShowAndSettle(frm);
    FModals.ChooseFile(QString::fromStdString(WritePlaybackFile(FDir, 200)));
    QTimer::singleShot(500, &frm, &QWidget::close);
    frm.mnuDebugPlayBack->trigger();
    EXPECT_LT(frm.Core().TotalPackets(), 20);
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(TfrmMainTest, ReadoutsThatDoNotChangeAreNotRepainted) {
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    // The window must be on screen, or no paint events would be delivered at all.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    // Twenty-five equal readings settle the median and the other read-outs before any paints are
    // counted.
    Feed(frm, 60.0f, 25);
    QApplication::processEvents();

    // Counts the paints of the four read-outs of a reading.
    TEventCounter paints(QEvent::Paint);
    for (QLabel* label : {frm.lblFreq, frm.txtDeltaOut, frm.txtVTROCOut, frm.txtVolts})
        label->installEventFilter(&paints);
    Feed(frm, 60.0f, 3); // the same frequency, delta, rate of change and voltage again
    QApplication::processEvents();
    EXPECT_EQ(paints.Count, 0);
    EXPECT_EQ(frm.lblFreq->text(), "60.000");

    Feed(frm, 60.02f, 25); // a new median: its read-out is painted
    // The paint comes later through the event loop, so the test waits up to a second for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.Count >= 1; }, 1000));
    EXPECT_EQ(frm.lblFreq->text(), "60.020");
}

TEST_F(TfrmMainTest, PanelsKeepTheBarsRowHeightAndNewTextsAskForNoNewLayout) {
    TfrmMain frm(Options());
    ShowAndSettle(frm);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    QApplication::processEvents();
    // A bar of plain panels of the same font: its row is what the panels must fill.
    QStatusBar plainBar;
    plainBar.setFont(frm.statusBar()->font());
    auto* plain = new QLabel(QStringLiteral("Online"));
    plain->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    plainBar.addWidget(plain);
    plainBar.resize(frm.statusBar()->width(), plainBar.sizeHint().height());
    plainBar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plainBar));
    QApplication::processEvents();

    // Layout requests are counted on the status bar and on the parents of the read-outs.
    TEventCounter requests(QEvent::LayoutRequest);
    for (QWidget* parent : {static_cast<QWidget*>(frm.statusBar()), frm.lblFreq->parentWidget(),
                            frm.txtUptime->parentWidget()})
        parent->installEventFilter(&requests);
    Feed(frm, 60.01f, 25);
    // Even a long new panel text must not ask for a new layout.
    frm.SetStatusPanel(spTriggers, "Over frequency and a rather long text besides");
    frm.SetReadoutText(TReadout::Uptime, "123:45:06");
    QApplication::processEvents();
    EXPECT_EQ(requests.Count, 0);
    EXPECT_EQ(frm.PanelText(spFrequency), "60.010");
    // Every visible panel must be exactly as tall as the plain label.
    for (const TPanelLabel* panel : frm.statusBar()->findChildren<TPanelLabel*>()) {
        if (panel->isVisible()) {
            EXPECT_EQ(panel->height(), plain->height()) << panel->text().toStdString();
        }
    }
}
