/*
 * The main window holds a messages tab, a charts tab, labels for the scheduler's next and last
 * run, a status bar with progress for manual runs, and a tray icon. The processor and the
 * scheduler report into the window itself, and AddMessage and ShowStatus hop to the window's
 * thread when called from another thread. Manual runs go through the runner, whose DayBegins and
 * Finished signals drive the progress display and re-enable the menu. Start-up (style, scheduler,
 * timer) happens once, on first activation, and a close waits for a running day to end before the
 * style is stored.
 */
#include "uFrmStatsMain.h"

#include "DateTime.h"
#include "DialogParts.h"
#include "IniFunctions.h"
#include "ManualRuns.h"
#include "MessageStamp.h"
#include "StatsChartView.h"
#include "StatsIcon.h"
#include "StatsPaths.h"
#include "StatsRunSettings.h"
#include "StatsStyle.h"
#include "StatsStyles.h"
#include "uFrmDateRange.h"
#include "uFrmStatsSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// The client area's starting size; the constructor adds the menu bar's height to it.
constexpr int ClientWidth = 500;
constexpr int ClientHeight = 400;
constexpr int MemoLines = 1000;
constexpr int StatusPanelWidth = 300;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TfrmStatsMain::TfrmStatsMain(QWidget* parent)
    : QMainWindow(parent), FProcessor(*this), FScheduler(FProcessor, *this) {
    setWindowTitle(QStringLiteral("Ondrix Stats"));
    setWindowIcon(StatsIcon());
    setFont(Tahoma8());
    CreateComponents();
    CreateMenu();
    setMinimumSize(400, 300);
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());

    // Only configured here; FormActivate starts the timer along with the scheduler.
    Timer1.setInterval(TStatsScheduler::CheckIntervalMs);
    connect(&Timer1, &QTimer::timeout, this, &TfrmStatsMain::Timer1Timer);
    // DayBegins is emitted on the run's thread and reaches the window queued; Finished is already
    // emitted on the window's thread.
    connect(&FRunner, &TStatsRunner::DayBegins, this, &TfrmStatsMain::RunDayBegins);
    connect(&FRunner, &TStatsRunner::Finished, this, &TfrmStatsMain::RunFinished);
}

// The runner goes first of the members: a run still going is stopped after its day and
// joined while the window can still take its messages.
TfrmStatsMain::~TfrmStatsMain() = default;

void TfrmStatsMain::CreateComponents() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* labels = new QGridLayout;
    labels->addWidget(new QLabel(QStringLiteral("Next run at:"), central), 0, 0);
    lblNextRunVal = new QLabel(QStringLiteral("--:--"), central);
    labels->addWidget(lblNextRunVal, 0, 1);
    labels->addWidget(new QLabel(QStringLiteral("Last run:"), central), 1, 0);
    lblLastRunVal = new QLabel(QStringLiteral("(never)"), central);
    labels->addWidget(lblLastRunVal, 1, 1);
    labels->setColumnStretch(1, 1);
    layout->addLayout(labels);

    tabsMain = new QTabWidget(central);
    tabsMain->setObjectName(QStringLiteral("tabsMain"));
    memoMessages = new QPlainTextEdit(tabsMain);
    memoMessages->setObjectName(QStringLiteral("memoMessages"));
    memoMessages->setReadOnly(true);
    // A vertical scroll bar only: long lines wrap rather than hide their ends.
    memoMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoMessages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoMessages->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Keeps the newest lines: the oldest one goes as each line beyond the limit comes.
    memoMessages->setMaximumBlockCount(MemoLines);
    tabsMain->addTab(memoMessages, QStringLiteral("Messages"));
    chartView = new TStatsChartView(tabsMain);
    tabsMain->addTab(chartView, QStringLiteral("Charts"));
    layout->addWidget(tabsMain, 1);
    setCentralWidget(central);

    StatusPanel0 = new QLabel(this);
    // A fixed width keeps the progress widgets after it from shifting as status texts change
    // length.
    StatusPanel0->setFixedWidth(StatusPanelWidth);
    statusBar()->addWidget(StatusPanel0);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setMaximumWidth(160);
    statusBar()->addWidget(lblProgress);
    statusBar()->addWidget(pbProgress, 1);
    lblProgress->hide();
    pbProgress->hide();

    // A tray icon starts out invisible; ApplicationEvents1Minimize shows it on the first minimise.
    TrayIcon1 = new QSystemTrayIcon(StatsIcon(), this);
    TrayIcon1->setToolTip(QStringLiteral("Ondrix Stats"));
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trays served over D-Bus never report a double click: a single one must
                // bring the window back by itself.
                if (reason == QSystemTrayIcon::Trigger)
                    TrayIcon1Click();
                else if (reason == QSystemTrayIcon::DoubleClick)
                    TrayIcon1DblClick();
            });
}

void TfrmStatsMain::CreateMenu() {
    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    actProcessYesterday = mnuFile->addAction(QStringLiteral("Process &Yesterday"), this,
                                             &TfrmStatsMain::mnuProcessYesterdayClick);
    actProcessDate = mnuFile->addAction(QStringLiteral("Process Date &Range..."), this,
                                        &TfrmStatsMain::mnuProcessDateClick);
    actStop = mnuFile->addAction(QStringLiteral("S&top"), this, &TfrmStatsMain::mnuStopClick);
    actStop->setEnabled(false);
    mnuFile->addSeparator();
    mnuFile->addAction(QStringLiteral("&Settings..."), this, &TfrmStatsMain::mnuSettingsClick);
    mnuFile->addSeparator();
    actExit = mnuFile->addAction(QStringLiteral("E&xit"), this, &TfrmStatsMain::mnuExitClick);

    auto* btnStop = new QToolButton(this);
    btnStop->setDefaultAction(actStop);
    btnStop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    statusBar()->addWidget(btnStop);
    // Shown with the progress only.
    connect(actStop, &QAction::enabledChanged, btnStop, &QWidget::setVisible);
    btnStop->hide();
    CreateTrayMenu();
}

void TfrmStatsMain::CreateTrayMenu() {
    mnuTray = new QMenu(this);
    actShowHide = new QAction(QStringLiteral("Hide"), this);
    connect(actShowHide, &QAction::triggered, this, &TfrmStatsMain::TrayIcon1Click);
    actProcessYesterdayNow = new QAction(QStringLiteral("Process Yesterday Now"), this);
    connect(actProcessYesterdayNow, &QAction::triggered, this,
            &TfrmStatsMain::mnuProcessYesterdayClick);
    // The tray entry mirrors the menu action's enabled state, so both are off during a run.
    connect(actProcessYesterday, &QAction::enabledChanged, actProcessYesterdayNow,
            &QAction::setEnabled);
    mnuTray->addAction(actShowHide);
    mnuTray->addAction(actProcessYesterdayNow);
    mnuTray->addSeparator();
    mnuTray->addAction(actExit);
    // The Show/Hide text is set just before the menu opens, from the window's state at that
    // moment.
    connect(mnuTray, &QMenu::aboutToShow, this, &TfrmStatsMain::UpdateShowHide);
    TrayIcon1->setContextMenu(mnuTray);
}

void TfrmStatsMain::UpdateShowHide() {
    const bool shown = isVisible() && !isMinimized();
    actShowHide->setText(shown ? QStringLiteral("Hide") : QStringLiteral("Show"));
}

void TfrmStatsMain::AddMessage(const std::string& text) {
    // From another thread, the text is copied into a queued lambda and the call repeats on the
    // window's thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, text] { AddMessage(text); }, Qt::QueuedConnection);
        return;
    }
    memoMessages->appendPlainText(Q(StampedMessage(text)));
    // A day's row or histogram has just been appended: the charts read their files again
    // once the window gets to it.
    if (text.rfind("Stats written to: ", 0) == 0 || text.rfind("  Histogram written: ", 0) == 0)
        chartView->ScheduleRefresh();
}

void TfrmStatsMain::ShowStatus(const std::string& text) {
    if (QThread::currentThread() != thread()) {
        // Off the window's thread the text is only queued; processEvents runs just on the window's
        // thread, letting the label repaint while that thread is busy.
        QMetaObject::invokeMethod(
            this, [this, text] { StatusPanel0->setText(Q(text)); }, Qt::QueuedConnection);
        return;
    }
    StatusPanel0->setText(Q(text));
    QCoreApplication::processEvents();
}

void TfrmStatsMain::ShowRunLabels(const std::string& nextRun, const std::string& lastRun) {
    lblNextRunVal->setText(Q(nextRun));
    lblLastRunVal->setText(Q(lastRun));
}

void TfrmStatsMain::ShowCheckTime(const std::string& text) {
    StatusPanel0->setText(Q(text));
}

void TfrmStatsMain::ReportError(const std::string& text) {
    AddMessage("[Error] " + text);
    // Logged before the modal box opens, so the message stays in the log whatever is done with the
    // box.
    ShowErrorBox(Q(text));
}

void TfrmStatsMain::ShowErrorBox(const QString& text) {
    QMessageBox::critical(this, QStringLiteral("Ondrix Stats"), text);
}

template <typename Command> void TfrmStatsMain::RunReportingErrors(Command command) {
    try {
        command();
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
}

bool TfrmStatsMain::TrayAvailable() const {
    // A value held in FTrayAvailable wins; without one the platform is asked on each call.
    return FTrayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TfrmStatsMain::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    UpdateShowHide();
}

void TfrmStatsMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    UpdateShowHide();
    // Without a window manager a window may never be activated; the start-up must not wait.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfrmStatsMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // ActivationChange also comes when focus is lost; isActiveWindow keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        ApplicationEvents1Minimize();
    if (event->type() == QEvent::WindowStateChange)
        UpdateShowHide();
}

void TfrmStatsMain::FormActivate() {
    // FActivated makes this run once, whether it is reached from showEvent's timer or from an
    // activation.
    if (FActivated)
        return;
    FActivated = true;
    // Setting the style here also makes FActiveStyle non-empty, which FormClose reads as "the
    // window got started".
    SetStyle(Q(StoredStatsStyle()));
    FScheduler.StartUp();
    Timer1.start();
}

void TfrmStatsMain::SetStyle(const QString& name) {
    FActiveStyle = name;
    ApplyStatsStyle(name);
}

void TfrmStatsMain::mouseDoubleClickEvent(QMouseEvent* event) {
    QMainWindow::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        FormDblClick();
}

void TfrmStatsMain::FormDblClick() {
    // Cycles on from the active style; the new one is stored only when the window closes.
    SetStyle(Q(NextStatsStyle(FActiveStyle.toStdString())));
}

void TfrmStatsMain::ApplicationEvents1Minimize() {
    // Where there is no notification area, a hidden window could never be brought back.
    if (!TrayAvailable())
        return;
    TrayIcon1->setVisible(true);
    // Hidden once the state change is through, so the minimised state sticks.
    QTimer::singleShot(0, this, [this] {
        if (windowState() & Qt::WindowMinimized)
            hide();
    });
}

void TfrmStatsMain::TrayIcon1DblClick() {
    // The minimised bit is cleared before show, so a window hidden while minimised comes back in
    // its normal state.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmStatsMain::TrayIcon1Click() {
    // One click toggles: a visible, unminimised window hides; otherwise it is restored through
    // TrayIcon1DblClick.
    if (isVisible() && !isMinimized())
        hide();
    else
        TrayIcon1DblClick();
}

void TfrmStatsMain::Timer1Timer() {
    FScheduler.Timer1Timer();
}

void TfrmStatsMain::StartRun(TStatsRunner::TJob job) {
    // Start refuses while a run is going, and then the menu is left as it is.
    if (!FRunner.Start(std::move(job)))
        return;
    actProcessYesterday->setEnabled(false);
    actProcessDate->setEnabled(false);
    actStop->setEnabled(true);
}

void TfrmStatsMain::mnuProcessYesterdayClick() {
    if (RunInProgress())
        return;
    const TDateTime day = UtcYesterday();
    // The day and the settings are taken at the click and captured by value in the job.
    StartRun([this, day, settings = ReadStatsRunSettings()](TRangeControl&) {
        ProcessOneDay(FProcessor, *this, day, settings);
    });
}

void TfrmStatsMain::mnuProcessDateClick() {
    if (RunInProgress())
        return;
    // UtcYesterday caps both pickers, so the range cannot include the day still in progress.
    TfrmDateRange frmDateRange(this, UtcYesterday());
    if (frmDateRange.exec() != QDialog::Accepted)
        return;
    const TDateTime first = frmDateRange.SelectedStartDate, last = frmDateRange.SelectedEndDate;
    StartRun([this, first, last, settings = ReadStatsRunSettings()](TRangeControl& control) {
        // The runner is passed in as control, so ProcessRange can announce each day and see a stop
        // between days.
        ProcessRange(FProcessor, *this, first, last, settings, &control);
    });
}

void TfrmStatsMain::mnuStopClick() {
    if (!RunInProgress())
        return;
    // This only asks: the run ends after its current day, and RunFinished restores the menu.
    FRunner.RequestStop();
    actStop->setEnabled(false);
    StatusPanel0->setText(QStringLiteral("Stopping after the day in progress..."));
}

void TfrmStatsMain::RunDayBegins(int k, int count, double day) {
    lblProgress->setText(
        QStringLiteral("Day %1 of %2: %3").arg(k).arg(count).arg(Q(DateText(day))));
    pbProgress->setRange(0, count);
    // k is 1-based and the day is only beginning, so the bar shows the days already done: day 3 of
    // 10 shows 2 of 10.
    pbProgress->setValue(k - 1);
    lblProgress->show();
    pbProgress->show();
}

void TfrmStatsMain::RunFinished(const QString& error) {
    lblProgress->hide();
    pbProgress->hide();
    actStop->setEnabled(false);
    actProcessYesterday->setEnabled(true);
    actProcessDate->setEnabled(true);
    if (!error.isEmpty())
        ShowErrorBox(error);
    // A close asked for during the run is carried out now that the run is over; closeEvent then
    // finds no run and closes for real.
    if (FExitAfterRun)
        close();
}

void TfrmStatsMain::mnuSettingsClick() {
    TfrmStatsSettings frmStatsSettings(this);
    if (frmStatsSettings.exec() != QDialog::Accepted)
        return;
    FScheduler.UpdateRunLabels();
    chartView->ScheduleRefresh(); // the stats directory may have changed
    AddMessage("Settings updated.");
}

void TfrmStatsMain::mnuExitClick() {
    close();
}

void TfrmStatsMain::closeEvent(QCloseEvent* event) {
    // A run ends with its day whole: the window waits for it, answering meanwhile, and
    // closes when it is through.
    if (RunInProgress()) {
        // The close is refused for now; RunFinished closes the window again once the run ends.
        event->ignore();
        // The message is logged once, however often a close is attempted.
        if (!FExitAfterRun)
            AddMessage("Exit: the run stops after the day in progress, then the program ends.");
        FExitAfterRun = true;
        mnuStopClick();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TfrmStatsMain::FormClose() {
    // An empty FActiveStyle means FormActivate never ran, so the saved style is not overwritten.
    if (FActiveStyle.isEmpty())
        return; // never shown: no style was chosen
    // A failure to store shows a box, and the window still closes.
    RunReportingErrors([this] { StoreStatsStyle(FActiveStyle.toStdString()); });
}
