#pragma once
// The statistics program's main window: the message memo, the run labels, the status bar,
// the tray icon and the style. It only translates: the scheduler, the day processing and
// the manual runs are the core's, and report here through the scheduler view.
#include "DayProcessor.h"
#include "SchedulerView.h"
#include "StatsScheduler.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <optional>

class QAction;
class QLabel;
class QPlainTextEdit;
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
    void Timer1Timer();
    void mnuProcessYesterdayClick();
    void mnuProcessDateClick();
    void mnuSettingsClick();
    void mnuExitClick();

    QTabWidget* tabsMain = nullptr; // "Messages" (the memo) and "Charts"
    QPlainTextEdit* memoMessages = nullptr;
    TStatsChartView* chartView = nullptr;
    QLabel* lblNextRunVal = nullptr;
    QLabel* lblLastRunVal = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QTimer Timer1;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CreateComponents();
    void CreateMenu();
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
    QString FActiveStyle;
    bool FActivated = false;
    std::optional<bool> FTrayAvailable;
};
