#pragma once
// The monitor's main window: live chart, read-outs, statistics box, event grid, status bar
// and menu. It owns the monitor assembly (core, triggers, link) and shows what they report
// through the view port; its handlers only turn Qt events into core calls.
#include "MonitorOptions.h"
#include "MonitorPorts.h"
#include "settings.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QTableWidget;
class TChartWidget;
class TClockQualitySource;
class TfrmDebug;
class TPanelLabel;
class TLinkSupervisor;
class TMonitorAssembly;
class TMonitorCore;
class TMqttPublishing;
class TWebPublishing;
class TQtSerialPort;
class TQtSoundPlayer;
class TQtTimerFactory;
class TQtWaiter;
class TTriggerBank;
class TTriggerGridColumns;
class TWindowFrame;

class TfrmMain : public QMainWindow, public TMonitorView, public TSettingsHost {
    Q_OBJECT
public:
    // The core, the triggers and the link run on Qt timers unless timers are given (tests
    // give clock-driven ones); given timers must outlive the window.
    // The clock's quality comes from the kernel unless a source is given (tests); a given
    // source must outlive the window.
    explicit TfrmMain(const TMonitorOptions& options, QWidget* parent = nullptr,
                      TTimerFactory* timers = nullptr, TClockQualitySource* clockQuality = nullptr);
    ~TfrmMain() override;

    // --- TMonitorView ------------------------------------------------------------------
    void SetCaption(const std::string& caption) override;
    void ShowWarning(const std::string& message) override;
    void SetStatusPanel(int panel, const std::string& text) override;
    void SetReadoutText(TReadout readout, const std::string& text) override;
    void SetReadoutAlarm(TReadout readout, bool alarm) override;
    // The grid always ends with one blank row below the newest event.
    void AddTriggerRow(const std::string (&fields)[6]) override;
    bool IsDebugVisible() const override;
    void SetDebugText(const std::string& text) override;
    void RedrawChart() override;
    void ConfigureChart(const TChartAxisSettings& axes) override;
    // Outer bounds; width and height are kept at the window's minimum size or more, and
    // bounds on no screen move onto the primary one. A window manager frames the window
    // only once it is on screen: the frame is then put where the bounds say.
    void SetWindowBounds(const TWindowBounds& bounds) override;
    void SetOnlineMenuCaption(const std::string& caption) override;
    // A panel at the right end of the status bar, shown only while lines wait or after
    // some were dropped.
    void ShowPendingWrites(std::size_t waiting, int64_t dropped) override;
    // A panel at the right end of the status bar, red while the clock is not synchronised.
    void ShowClockQuality(const std::string& text, bool alarm) override;

    // --- TSettingsHost -----------------------------------------------------------------
    bool PortIsOpen() const override;
    // Reloads every setting (histories reseeded, chart axes, triggers, timers, window
    // bounds) while the link stays as it is; a closed port takes the new port name.
    void ApplySettings() override;

    // --- handlers ----------------------------------------------------------------------
    void mnuFileSettingsClick();
    // Ends the program at once: the port is not closed and the bounds are not stored. Lines
    // that wait for their data files still get their last tries.
    void mnuFileExitClick();
    void mnuControlStartClick();
    void mnuControlDebugClick();
    // Offline only, and never while a playback is already running.
    void mnuDebugPlayBackClick();
    void mnuHelpAboutClick();
    // The posted first fill of the chart's time line, once the window is on screen.
    void WMInitialPaint();

    // The window's outer bounds, as the close handler stores them. A frame that the
    // window system already gave up (smaller than the minimum size) is not taken: the
    // last real one is.
    TWindowBounds OuterBounds() const;
    // The status-bar panel's text and width.
    QString PanelText(int panel) const;
    int PanelWidth(int panel) const;
    // The clock panel's text, and whether it shows the alarm colour.
    QString ClockPanelText() const;
    bool ClockPanelAlarm() const;
    // Its width while shown (the other panels are narrower by as much), 0 before.
    int ClockPanelWidth() const;

    // 0, or the status of readings lost at the end (LossesAtExit.h) once the window closed.
    int ExitStatus() const { return FExitStatus; }

    TMonitorAssembly& Assembly() { return *FAssembly; }
    TMonitorCore& Core();
    TLinkSupervisor& Link();
    TTriggerBank& Triggers();
    TfrmDebug& DebugWindow() { return *FDebug; }
    TQtSoundPlayer& SoundPlayer() { return *FSound; }

    // Components, named as in the window design.
    TChartWidget* Chart1 = nullptr;
    QLabel* lblFreqLabel = nullptr;
    QLabel* lblFreq = nullptr;
    QLabel* lblTrigOutLabel = nullptr;
    QLabel* txtDeltaOut = nullptr;
    QLabel* lblVTROCOut = nullptr;
    QLabel* txtVTROCOut = nullptr;
    QLabel* lblVolts = nullptr;
    QLabel* txtVolts = nullptr;
    QGroupBox* grpStats = nullptr;
    QLabel* lblUptimeCaption = nullptr;
    QLabel* txtUptime = nullptr;
    QLabel* lblBadPktCaption = nullptr;
    QLabel* txtBadPct = nullptr;
    QTableWidget* gridTrigger = nullptr;
    QAction* mnuFileSettings = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuControlStart = nullptr;
    QAction* mnuControlDebug = nullptr;
    QAction* mnuDebugPlayBack = nullptr;
    QAction* mnuHelpAbout = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateComponents();
    void CreateMenu();
    void CreateStatusBar();
    void FitStatusPanels();
    void FormShow();
    void FormClose();
    void FormResize();
    QLabel* Readout(TReadout readout) const;

    TMonitorOptions FOptions;
    std::unique_ptr<TQtTimerFactory> FQtTimers; // when no timers were given
    std::unique_ptr<TQtSoundPlayer> FSound;
    std::unique_ptr<TQtWaiter> FWaiter;
    std::unique_ptr<TQtSerialPort> FPort;
    std::unique_ptr<TMqttPublishing> FPublishing; // plugged into the assembly: outlives it
    std::unique_ptr<TWebPublishing> FWebView;     // likewise
    std::unique_ptr<TMonitorAssembly> FAssembly;
    std::unique_ptr<TfrmDebug> FDebug;
    std::unique_ptr<TTriggerGridColumns> FGridColumns;
    TPanelLabel* FPanels[5] = {};
    TPanelLabel* FPendingPanel = nullptr;
    TPanelLabel* FClockPanel = nullptr;
    bool FClockAlarm = false;
    std::unique_ptr<TClockQualitySource> FKernelClockQuality; // when no source was given
    TWindowFrame* FFrame = nullptr;
    bool FShown = false;
    bool FPlaying = false;
    bool FEnding = false; // closing or exiting: a running playback stops at its next line
    int FExitStatus = 0;
};
