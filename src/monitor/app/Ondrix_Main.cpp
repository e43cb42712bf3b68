/*
 * Builds the main window, places its widgets at fixed design positions, and serves as the view the
 * monitor assembly reports to: read-outs, chart, event grid, status panels and warnings. The
 * constructor creates the Qt-backed ports, or takes the given timers and clock-quality source,
 * before the assembly that is handed them, and the destructor drops the assembly before any widget
 * goes. The monitor starts on the first show, not in the constructor. Every resize recomputes the
 * layout from the outer size through MainLayout. Closing writes the waiting readings, keeps the
 * exit status and stores the window bounds.
 */
#include "Ondrix_Main.h"

#include "About.h"
#include "ChartWidget.h"
#include "Clock.h"
#include "Debug.h"
#include "FrameLimiter.h"
#include "IniFunctions.h"
#include "KernelClockQuality.h"
#include "LinkSupervisor.h"
#include "LossesAtExit.h"
#include "MainLayout.h"
#include "MonitorAssembly.h"
#include "MqttPublishing.h"
#include "PanelLabel.h"
#include "QtSerialPort.h"
#include "QtSoundPlayer.h"
#include "QtTimerFactory.h"
#include "QtWaiter.h"
#include "TriggerBank.h"
#include "TriggerGridColumns.h"
#include "WebPublishing.h"
#include "WindowFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <exception>

namespace {

// The smallest window allowed, also passed to the window frame.
constexpr int MinWidth = 450;
constexpr int MinHeight = 500;
// The five status panels' widths until FormResize sets them from the window's width.
const int DesignPanelWidths[5] = {80, 80, 200, 100, 80};
// The window shows at most 20 frames a second: at the recorder's fastest pace a reading
// waits at most this long to be seen, and the window's cost no longer follows the pace.
constexpr int MinFrameIntervalMs = 50;

// The font is asked for by family name; Qt falls back to another family where that one is not
// installed.
QFont Tahoma(int pointSize) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(pointSize);
    return font;
}

// No layout manages these labels, so adjustSize gives each the size of its text at the given
// position.
QLabel* MakeCaption(QWidget* parent, const char* text, int left, int top) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A read-out: centred text in a sunken box.
QLabel* MakeReadout(QWidget* parent, const QRect& bounds, const QString& text = {}) {
    auto* label = new TPanelLabel(parent, text);
    label->move(bounds.topLeft());
    // Of a fixed size, a read-out's new text never asks its parent for a new layout.
    label->setFixedSize(bounds.size());
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

// timers and clockQuality are optional: when either is null the window creates and owns a Qt timer
// factory or a kernel clock-quality source in its place.
TfrmMain::TfrmMain(const TMonitorOptions& options, QWidget* parent, TTimerFactory* timers,
                   TClockQualitySource* clockQuality)
    : QMainWindow(parent), FOptions(options) {
    setWindowTitle(QStringLiteral("Ondrix"));
    setFont(Tahoma(8));
    CreateComponents();
    CreateMenu();
    CreateStatusBar();
    setMinimumSize(MinWidth, MinHeight);
    // The central area starts about 500 pixels high: the menu bar's and status bar's heights are
    // added on top of it.
    resize(622, 500 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());

    if (!timers) {
        FQtTimers = std::make_unique<TQtTimerFactory>();
        timers = FQtTimers.get();
    }
    FSound = std::make_unique<TQtSoundPlayer>();
    FWaiter = std::make_unique<TQtWaiter>();
    FPort = std::make_unique<TQtSerialPort>();
    FPublishing = std::make_unique<TMqttPublishing>(*this, false);
    FWebView = std::make_unique<TWebPublishing>(*this, false);
    if (!clockQuality) {
        FKernelClockQuality = std::make_unique<TKernelClockQuality>();
        clockQuality = FKernelClockQuality.get();
    }
    // Every port must exist before this point, since the assembly is handed references to them;
    // the window itself is passed as the view.
    FAssembly = std::make_unique<TMonitorAssembly>(
        TMonitorAssemblyPorts{*this, *FSound, *timers, *FPort, *FWaiter, FPublishing.get(),
                              FWebView.get(), clockQuality});
    // The web view is given the assembly only once it exists, together with the publishing it
    // shares.
    FWebView->SetMonitor(FAssembly.get(), FPublishing.get());
    FDebug = std::make_unique<TfrmDebug>(this);

    new TFrameLimiter(this, MinFrameIntervalMs); // the window owns it

    FFrame = new TWindowFrame(this, QSize(MinWidth, MinHeight)); // the window owns it
}

TfrmMain::~TfrmMain() {
    // The link and the triggers report to this window: they go before its widgets do.
    FAssembly.reset();
    // The web view, given the publishing in the constructor, goes before it.
    FWebView.reset();
    FPublishing.reset();
}

// These forward to the assembly and so are usable only while it exists, between the constructor
// and the destructor.
TMonitorCore& TfrmMain::Core() {
    return FAssembly->Core();
}
TLinkSupervisor& TfrmMain::Link() {
    return FAssembly->Link();
}
TTriggerBank& TfrmMain::Triggers() {
    return FAssembly->Triggers();
}

// All positions are the design layout for the initial size; FormResize later moves the right-hand
// read-outs and statistics box and resizes the chart and grid.
void TfrmMain::CreateComponents() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    Chart1 = new TChartWidget(client);
    Chart1->setGeometry(8, 8, 430, 200);

    lblFreqLabel = MakeCaption(client, "Frequency:", 460, 8);
    lblFreq = MakeReadout(client, {460, 27, 90, 25});
    lblFreq->setFont(Tahoma(14));
    lblTrigOutLabel = MakeCaption(client, "Delta:", 460, 59);
    txtDeltaOut = MakeReadout(client, {460, 75, 90, 17});
    lblVTROCOut = MakeCaption(client, "VT ROC:", 460, 101);
    txtVTROCOut = MakeReadout(client, {460, 116, 90, 17});
    lblVolts = MakeCaption(client, "Volts:", 460, 141);
    txtVolts = MakeReadout(client, {460, 158, 90, 17});
    // With alarm false each read-out's Window colour becomes the palette's Button colour, which is
    // painted because MakeReadout turned on auto-fill.
    for (TReadout readout :
         {TReadout::Freq, TReadout::DeltaOut, TReadout::VTROCOut, TReadout::Volts})
        SetReadoutAlarm(readout, false); // the normal button face

    grpStats = new QGroupBox(QStringLiteral("Statistics"), client);
    grpStats->setGeometry(450, 190, 150, 80);
    lblUptimeCaption = MakeCaption(grpStats, "Uptime:", 6, 18);
    txtUptime = MakeReadout(grpStats, {66, 16, 75, 17}, QStringLiteral("0:00:00"));
    lblBadPktCaption = MakeCaption(grpStats, "Bad pkts:", 6, 42);
    txtBadPct = MakeReadout(grpStats, {66, 40, 75, 17}, QStringLiteral("0"));

    // One row at the start: the blank row that AddTriggerRow fills, appending a new blank row
    // below each event.
    gridTrigger = new QTableWidget(1, 6, client);
    gridTrigger->setGeometry(8, 280, 580, 150);
    gridTrigger->setFont(Tahoma(10));
    gridTrigger->verticalHeader()->hide();
    gridTrigger->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridTrigger->verticalHeader()->setDefaultSectionSize(16);
    gridTrigger->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridTrigger->horizontalHeader()->setHighlightSections(false);
    gridTrigger->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The columns fill the grid; only in a window too narrow for whole texts does the grid
    // scroll sideways.
    gridTrigger->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    gridTrigger->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridTrigger->setSelectionMode(QAbstractItemView::SingleSelection);
    gridTrigger->setWordWrap(false);
    FGridColumns = std::make_unique<TTriggerGridColumns>(gridTrigger);
}

void TfrmMain::CreateMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFileSettings = file->addAction(QStringLiteral("&Settings"));
    mnuFileSettings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    mnuFileExit = file->addAction(QStringLiteral("E&xit"));

    QMenu* control = menuBar()->addMenu(QStringLiteral("&Control"));
    mnuControlStart = control->addAction(QStringLiteral("&Go Online"));
    mnuControlStart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuControlDebug = control->addAction(QStringLiteral("&Debug"));
    mnuControlDebug->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuDebugPlayBack = control->addAction(QStringLiteral("Playback..."));
    // Hidden until FormShow asks the options whether the playback entry is offered.
    mnuDebugPlayBack->setVisible(false);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpAbout = help->addAction(QStringLiteral("&About"));

    connect(mnuFileSettings, &QAction::triggered, this, &TfrmMain::mnuFileSettingsClick);
    connect(mnuFileExit, &QAction::triggered, this, &TfrmMain::mnuFileExitClick);
    connect(mnuControlStart, &QAction::triggered, this, &TfrmMain::mnuControlStartClick);
    connect(mnuControlDebug, &QAction::triggered, this, &TfrmMain::mnuControlDebugClick);
    connect(mnuDebugPlayBack, &QAction::triggered, this, &TfrmMain::mnuDebugPlayBackClick);
    connect(mnuHelpAbout, &QAction::triggered, this, &TfrmMain::mnuHelpAboutClick);
}

void TfrmMain::CreateStatusBar() {
    for (int i = 0; i < 5; ++i) {
        FPanels[i] = new TPanelLabel(statusBar());
        FPanels[i]->setFixedWidth(DesignPanelWidths[i]);
        statusBar()->addWidget(FPanels[i]);
    }
    // The pending-writes and clock panels sit at the right as permanent widgets, hidden until
    // ShowPendingWrites or ShowClockQuality has something to show.
    FPendingPanel = new TPanelLabel(statusBar());
    FPendingPanel->setVisible(false);
    statusBar()->addPermanentWidget(FPendingPanel);
    FClockPanel = new TPanelLabel(statusBar());
    FClockPanel->setVisible(false); // until the clock has been read
    FClockPanel->setAutoFillBackground(true);
    statusBar()->addPermanentWidget(FClockPanel);
    FitStatusPanels();
}

void TfrmMain::FitStatusPanels() {
    // The status bar makes its row as high as a line of its font, its size grip and its
    // highest item, and stretches the panels to that. Panels fixed at that height look the
    // same, and a new text in one no longer lays the whole bar out again, which was a good
    // part of the cost of every reading.
    QStatusBar* bar = statusBar();
    int row = bar->fontMetrics().height();
    if (const auto* grip = bar->findChild<QSizeGrip*>())
        row = std::max(row, grip->sizeHint().height());
    for (const TPanelLabel* panel : FPanels)
        row = std::max(row, panel->OneLineHeight());
    for (TPanelLabel* panel : FPanels)
        panel->setFixedHeight(row);
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Once the new font or style has reached the panels.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, &TfrmMain::FitStatusPanels, Qt::QueuedConnection);
}

// --- view port ---------------------------------------------------------------------------

void TfrmMain::SetCaption(const std::string& caption) {
    const QString text = QString::fromStdString(caption);
    setWindowTitle(text);
    // The application's own title (task bar, dialogs) follows the device name too.
    QGuiApplication::setApplicationDisplayName(text);
}

// Modal: the call returns only after OK is pressed, with a nested event loop running meanwhile.
void TfrmMain::ShowWarning(const std::string& message) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(message), QMessageBox::Ok);
}

void TfrmMain::SetStatusPanel(int panel, const std::string& text) {
    // Panel numbers outside 0 to 4 are ignored.
    if (panel >= 0 && panel < 5)
        FPanels[panel]->setText(QString::fromStdString(text));
}

void TfrmMain::ShowPendingWrites(std::size_t waiting, int64_t dropped) {
    // Shown only while a write waits or one has been dropped; the text is set even while the panel
    // is hidden.
    FPendingPanel->setVisible(waiting > 0 || dropped > 0);
    FPendingPanel->setText(QStringLiteral("Waiting: %1  Dropped: %2")
                               .arg(static_cast<qulonglong>(waiting))
                               .arg(static_cast<qlonglong>(dropped)));
}

void TfrmMain::ShowClockQuality(const std::string& text, bool alarm) {
    const QString shown = QString::fromStdString(text);
    FClockPanel->setText(shown);
    // As wide as its text; the other panels give up that room in proportion to their widths.
    const QFontMetrics metrics = FClockPanel->fontMetrics();
    // Example: a text 80 px wide with 6 px average characters gives 80 + 12 + 8 = 100 px.
    const int width = metrics.horizontalAdvance(shown) + 2 * metrics.averageCharWidth() + 8;
    // The first showing or a change of width lays the window out again, so the five left panels
    // give up the clock panel's room; an unchanged width skips that work.
    const bool resized = !FClockPanel->isVisibleTo(this) || FClockPanel->width() != width;
    FClockPanel->setFixedWidth(width);
    FClockPanel->setVisible(true);
    if (resized)
        FormResize();
    FClockAlarm = alarm;
    QPalette palette = FClockPanel->palette();
    // Auto-fill was turned on for this panel, so the Window colour is its background: red in
    // alarm, otherwise the application's normal window colour.
    palette.setColor(QPalette::Window,
                     alarm ? QColor(Qt::red) : QApplication::palette().color(QPalette::Window));
    FClockPanel->setPalette(palette);
}

QString TfrmMain::ClockPanelText() const {
    // Empty until the first ShowClockQuality call makes the panel visible.
    return FClockPanel->isVisibleTo(this) ? FClockPanel->text() : QString();
}

bool TfrmMain::ClockPanelAlarm() const {
    return FClockAlarm;
}

// Uptime and BadPct map to labels inside the statistics box, the other four to the read-outs
// beside the chart.
QLabel* TfrmMain::Readout(TReadout readout) const {
    switch (readout) {
    case TReadout::Freq:
        return lblFreq;
    case TReadout::DeltaOut:
        return txtDeltaOut;
    case TReadout::VTROCOut:
        return txtVTROCOut;
    case TReadout::Volts:
        return txtVolts;
    case TReadout::Uptime:
        return txtUptime;
    case TReadout::BadPct:
        return txtBadPct;
    }
    // Reached only for a value outside the enumerators; both callers then do nothing.
    return nullptr;
}

void TfrmMain::SetReadoutText(TReadout readout, const std::string& text) {
    if (QLabel* label = Readout(readout))
        label->setText(QString::fromStdString(text));
}

void TfrmMain::SetReadoutAlarm(TReadout readout, bool alarm) {
    QLabel* label = Readout(readout);
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window,
                     alarm ? QColor(Qt::red) : QApplication::palette().color(QPalette::Button));
    label->setPalette(palette);
}

void TfrmMain::AddTriggerRow(const std::string (&fields)[6]) {
    // The grid's rows below the heading: one blank row before the first event.
    const int last = gridTrigger->rowCount() - 1;
    QStringList texts;
    for (int column = 0; column < 6; ++column) {
        texts << QString::fromStdString(fields[column]);
        gridTrigger->setItem(last, column, new QTableWidgetItem(texts.back()));
    }
    FGridColumns->Widen(texts);
    // Counted before the new blank row is added: 1 means the event just went into the grid's
    // starting row, so nothing is selected or scrolled for it; each later event selects the new
    // blank row and scrolls down to it.
    const bool first = gridTrigger->rowCount() == 1;
    gridTrigger->setRowCount(gridTrigger->rowCount() + 1);
    if (!first) {
        const int blank = gridTrigger->rowCount() - 1;
        gridTrigger->setCurrentCell(blank, 0);
        gridTrigger->scrollToBottom();
    }
}

bool TfrmMain::IsDebugVisible() const {
    // The debug form is created after the assembly, so this also answers calls made before it
    // exists.
    return FDebug && FDebug->isVisible();
}

void TfrmMain::SetDebugText(const std::string& text) {
    FDebug->Memo1->setPlainText(QString::fromStdString(text));
}

// Built afresh from the core's arrays at every call, with the current time in UTC or local time as
// the settings choose.
void TfrmMain::RedrawChart() {
    const TMonitorCore& core = FAssembly->Core();
    const TMonitorSettings& s = core.Settings();
    // The chart's lines: the frequency, and the voltage while it is shown.
    Chart1->RedrawChart({core.SampleTimeArray(),
                         {&core.FreqLongArray(), s.FShowVoltage ? &core.VoltLongArray() : nullptr}},
                        CurrentTime(s.FUseUTC), s.FDisplayWindowSeconds, s.FVoltMinAxisSpan);
}

void TfrmMain::ConfigureChart(const TChartAxisSettings& axes) {
    Chart1->ConfigureAxes(axes);
}

void TfrmMain::SetWindowBounds(const TWindowBounds& bounds) {
    FFrame->Place(QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height));
}

void TfrmMain::SetOnlineMenuCaption(const std::string& caption) {
    mnuControlStart->setText(QString::fromStdString(caption));
}

TWindowBounds TfrmMain::OuterBounds() const {
    const QRect frame = FFrame->Stored();
    return {frame.top(), frame.left(), frame.width(), frame.height()};
}

QString TfrmMain::PanelText(int panel) const {
    return FPanels[panel]->text();
}
int TfrmMain::PanelWidth(int panel) const {
    return FPanels[panel]->width();
}

// --- start-up, layout, closing -------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Restoring from the task bar shows the window again; the start-up runs once.
    if (FShown)
        return;
    FShown = true;
    FFrame->ApplyMinimumSize();
    FormShow();
}

void TfrmMain::FormShow() {
    FAssembly->StartUp();
    gridTrigger->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Start"),
                                            QStringLiteral("Stop"), QStringLiteral("Delta f"),
                                            QStringLiteral("Slope"), QStringLiteral("Type")});
    FGridColumns->Fit();
    mnuDebugPlayBack->setVisible(FOptions.ShowPlaybackArgument());
    // Once the window is on screen and the event loop runs.
    QMetaObject::invokeMethod(this, &TfrmMain::WMInitialPaint, Qt::QueuedConnection);
    // Triggering the action takes the same path as a user choosing Go Online, through
    // mnuControlStartClick to the link.
    if (FOptions.GoOnlineArgument() || TMonitorCore::GoOnlineAtStartup())
        mnuControlStart->trigger();
}

void TfrmMain::WMInitialPaint() {
    FAssembly->FillInitialTimeLine();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
    FFrame->Remember();
}

void TfrmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FFrame->Remember();
}

void TfrmMain::FormResize() {
    // MainLayout's offsets are reckoned from the window's outer size, not the central widget's.
    const QRect frame = FFrame->Outer();
    const int W = frame.width();
    const int H = frame.height();
    // Example: an outer 622 by 600 with the chart's top at 8 puts the read-outs at x 457, makes
    // the chart 437 by 300, and starts the grid at y 323, 192 high.
    const TMainLayout l = MainLayout(W, H, Chart1->y());
    for (QLabel* label : {lblFreqLabel, lblFreq, lblTrigOutLabel, txtDeltaOut, lblVTROCOut,
                          txtVTROCOut, lblVolts, txtVolts})
        label->move(l.ReadoutLeft, label->y());
    grpStats->setGeometry(l.StatsLeft, grpStats->y(), l.StatsWidth, grpStats->height());
    Chart1->resize(l.ChartWidth, l.ChartHeight);
    gridTrigger->setGeometry(gridTrigger->x(), l.GridTop, l.GridWidth, l.GridHeight);
    FGridColumns->Fit();
    const int clock = ClockPanelWidth();
    for (int panel = 0; panel < 5; ++panel)
        FPanels[panel]->setFixedWidth(l.PanelWidths[panel] -
                                      (W > 0 ? clock * l.PanelWidths[panel] / W : 0));
}

int TfrmMain::ClockPanelWidth() const {
    return FClockPanel->isVisibleTo(this) ? FClockPanel->width() : 0;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // FormClose runs before the base class handles the close.
    FormClose();
    QMainWindow::closeEvent(event);
}

void TfrmMain::FormClose() {
    // Set first, so a playback running in a nested wait sees its stop check return true and ends.
    FEnding = true;
    // Kept as the exit status: 0 unless readings were still waiting for their files.
    FExitStatus = ReportLossesAtExit(FAssembly->CloseForExit());
    try {
        FAssembly->Core().StoreWindowBounds(OuterBounds());
    } catch (const std::exception& e) {
        // The window closes all the same; the user learns why the position was not kept.
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()),
                              QMessageBox::Ok);
    }
    FDebug->hide();
}

// --- menu ----------------------------------------------------------------------------------

void TfrmMain::mnuFileSettingsClick() {
    // A new dialog each time; readings go on being processed while it is open.
    TfrmSettings dialog(*this, this);
    dialog.exec();
}

bool TfrmMain::PortIsOpen() const {
    return FPort->IsOpen();
}

void TfrmMain::ApplySettings() {
    FAssembly->ApplySettings();
}

void TfrmMain::mnuFileExitClick() {
    // As in FormClose, a running playback's stop check now returns true.
    FEnding = true;
    // Only the waiting lines are written here, not the full CloseForExit, before the event loop
    // ends with their status.
    FExitStatus = ReportLossesAtExit(FAssembly->WriteWaitingLines());
    QCoreApplication::exit(FExitStatus);
}

void TfrmMain::mnuControlStartClick() {
    FAssembly->Link().mnuControlStartClick();
}

void TfrmMain::mnuControlDebugClick() {
    FDebug->setVisible(!FDebug->isVisible());
}

void TfrmMain::mnuDebugPlayBackClick() {
    // A second playback inside the first one's waits would interleave two files.
    if (FAssembly->Link().Online() || FPlaying)
        return;
    const QString fileName =
        QFileDialog::getOpenFileName(this, QString(), QCoreApplication::applicationDirPath());
    if (fileName.isEmpty())
        return;
    FPlaying = true;
    try {
        // FEnding, set by Exit or by closing, ends the playback; FPlaying keeps a second menu
        // click out while this call waits with the event loop still turning.
        FAssembly->PlaybackFile(fileName.toStdString(), [this] { return FEnding; });
    } catch (const std::exception& e) {
        // Once the window is ending, a failure is not shown in a dialog.
        if (!FEnding)
            QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()),
                                  QMessageBox::Ok);
    }
    FPlaying = false;
}

void TfrmMain::mnuHelpAboutClick() {
    TfrmAbout about(this);
    about.exec();
}
