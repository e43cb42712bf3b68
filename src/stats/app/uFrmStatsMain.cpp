#include "uFrmStatsMain.h"

#include "DateTime.h"
#include "DialogParts.h"
#include "IniFunctions.h"
#include "ManualRuns.h"
#include "MessageStamp.h"
#include "StatsChartView.h"
#include "StatsIcon.h"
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
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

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

    Timer1.setInterval(TStatsScheduler::CheckIntervalMs);
    connect(&Timer1, &QTimer::timeout, this, &TfrmStatsMain::Timer1Timer);
}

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
    StatusPanel0->setFixedWidth(StatusPanelWidth);
    statusBar()->addWidget(StatusPanel0);

    TrayIcon1 = new QSystemTrayIcon(StatsIcon(), this);
    TrayIcon1->setToolTip(QStringLiteral("Ondrix Stats"));
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick)
                    TrayIcon1DblClick();
            });
}

void TfrmStatsMain::CreateMenu() {
    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->addAction(QStringLiteral("Process &Yesterday"), this,
                       &TfrmStatsMain::mnuProcessYesterdayClick);
    mnuFile->addAction(QStringLiteral("Process Date &Range..."), this,
                       &TfrmStatsMain::mnuProcessDateClick);
    mnuFile->addSeparator();
    mnuFile->addAction(QStringLiteral("&Settings..."), this, &TfrmStatsMain::mnuSettingsClick);
    mnuFile->addSeparator();
    mnuFile->addAction(QStringLiteral("E&xit"), this, &TfrmStatsMain::mnuExitClick);
}

void TfrmStatsMain::AddMessage(const std::string& text) {
    memoMessages->appendPlainText(Q(StampedMessage(text)));
    // A day's row or histogram has just been appended: the charts read their files again
    // once the window gets to it.
    if (text.rfind("Stats written to: ", 0) == 0 || text.rfind("  Histogram written: ", 0) == 0)
        chartView->ScheduleRefresh();
}

void TfrmStatsMain::ShowStatus(const std::string& text) {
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
    return FTrayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TfrmStatsMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Without a window manager a window may never be activated; the start-up must not wait.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfrmStatsMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        ApplicationEvents1Minimize();
}

void TfrmStatsMain::FormActivate() {
    if (FActivated)
        return;
    FActivated = true;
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
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmStatsMain::Timer1Timer() {
    FScheduler.Timer1Timer();
}

void TfrmStatsMain::mnuProcessYesterdayClick() {
    RunReportingErrors([this] { ProcessOneDay(FProcessor, *this, UtcYesterday()); });
}

void TfrmStatsMain::mnuProcessDateClick() {
    TfrmDateRange frmDateRange(this, UtcYesterday());
    if (frmDateRange.exec() != QDialog::Accepted)
        return;
    RunReportingErrors([&] {
        ProcessRange(FProcessor, *this, frmDateRange.SelectedStartDate,
                     frmDateRange.SelectedEndDate);
    });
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
    FormClose();
    QMainWindow::closeEvent(event);
}

void TfrmStatsMain::FormClose() {
    if (FActiveStyle.isEmpty())
        return; // never shown: no style was chosen
    RunReportingErrors([this] { StoreStatsStyle(FActiveStyle.toStdString()); });
}
