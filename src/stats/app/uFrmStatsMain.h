#pragma once
// The statistics program's main window: the message memo, the run labels, the status bar,
// the tray icon and the style. It only translates: the scheduler, the day processing and
// the manual runs are the core's, and report here through the scheduler view.
#include "DayProcessor.h"
#include "SchedulerView.h"
#include "StatsRunner.h"
#include "StatsScheduler.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSystemTrayIcon;
class QTabWidget;
class TStatsChartView;

class TfrmStatsMain : public QMainWindow, public TSchedulerView {
    Q_OBJECT
public:
    explicit TfrmStatsMain(QWidget* parent = nullptr);
    ~TfrmStatsMain() override;

    // TSchedulerView
    void AddMessage(const std::string& text) override;
    // Sets panel 0 and lets the window handle its pending events once, so it gets painted.
    // Both may be called from a manual run's thread: the text then reaches the window
    // through its event queue, in order.
    void ShowStatus(const std::string& text) override;
    void ShowRunLabels(const std::string& nextRun, const std::string& lastRun) override;
    void ShowCheckTime(const std::string& text) override;
    void ReportError(const std::string& text) override;

    // Whether a notification area exists; tests may decide it for the platform.
    bool TrayAvailable() const;
    void SetTrayAvailable(std::optional<bool> available) { FTrayAvailable = available; }

    const QString& ActiveStyle() const { return FActiveStyle; }

    // Handlers, public so tests can choose a command as the menu does.
    void FormDblClick();
    void ApplicationEvents1Minimize();
    void TrayIcon1DblClick();
    // A single click on the tray icon: a hidden (or minimised) window is shown and raised,
    // a shown one goes to the tray.
    void TrayIcon1Click();
    void Timer1Timer();
    // The manual commands start their run on the runner's thread and return at once.
    void mnuProcessYesterdayClick();
    void mnuProcessDateClick();
    void mnuStopClick();
    void mnuSettingsClick();
    void mnuExitClick();

    // A manual run started and its end not yet handled.
    bool RunInProgress() const { return FRunner.Running(); }
    TStatsRunner& Runner() { return FRunner; }

    QTabWidget* tabsMain = nullptr; // "Messages" (the memo) and "Charts"
    QPlainTextEdit* memoMessages = nullptr;
    TStatsChartView* chartView = nullptr;
    QLabel* lblNextRunVal = nullptr;
    QLabel* lblLastRunVal = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* lblProgress = nullptr; // "Day k of n: yyyy-mm-dd" while a manual run goes on
    QProgressBar* pbProgress = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* mnuTray = nullptr;
    // The window's commands, in its File menu and the tray's menu.
    QAction* actProcessYesterday = nullptr;
    QAction* actProcessYesterdayNow = nullptr; // the tray's caption of the same command
    QAction* actProcessDate = nullptr;
    QAction* actStop = nullptr;
    QAction* actShowHide = nullptr; // "Show" or "Hide", as the window is
    QAction* actExit = nullptr;
    QTimer Timer1;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CreateComponents();
    void CreateMenu();
    void CreateTrayMenu();
    void UpdateShowHide();
    // Starts a manual run with the settings as they are now; they stay the run's.
    void StartRun(TStatsRunner::TJob job);
    void RunDayBegins(int k, int count, double day);
    void RunFinished(const QString& error);
    // The first activation (or first show, whichever comes first): style, run labels,
    // timer and start message, once.
    void FormActivate();
    void SetStyle(const QString& name);
    void FormClose();
    // Runs a command; an error it ends with (an output file that cannot be written) is
    // shown in a message box and the program goes on.
    template <typename Command> void RunReportingErrors(Command command);
    void ShowErrorBox(const QString& text);

    TDayProcessor FProcessor;
    TStatsScheduler FScheduler;
    TStatsRunner FRunner; // after the processor: joined before it goes
    bool FExitAfterRun = false;
    QString FActiveStyle;
    bool FActivated = false;
    std::optional<bool> FTrayAvailable;
};
