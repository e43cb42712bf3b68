/*
 * Keeps the controls and the data read for one year, and shows them through a canvas. The canvas
 * holds pointers to the view's data and copies of the year, day and problem, which Refresh and
 * ShowDay set before each repaint. Refresh reads the stats file and, when present, the histogram
 * file, then refills the day list and sizes the canvas. A new year resets the day and reads again.
 * A day picked in the list, or clicked in the year view, goes through ShowDay. FFilling keeps the
 * list's own selection changes from calling ShowDay while it is filled.
 */
#include "StatsChartView.h"

#include "StatsPaths.h"
#include "TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// The first item of the day list; Day() gives "" for it, and "" means the year view.
const QString WholeYear = QStringLiteral("(whole year)");

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TStatsChartView::TStatsChartView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Year:"), this));
    FYear = new QSpinBox(this);
    FYear->setObjectName(QStringLiteral("spnChartYear"));
    FYear->setRange(2000, 2099);
    FYear->setValue(QDateTime::currentDateTimeUtc().date().year());
    controls->addWidget(FYear);
    controls->addWidget(new QLabel(QStringLiteral("Day:"), this));
    FDay = new QComboBox(this);
    FDay->setObjectName(QStringLiteral("cmbChartDay"));
    FDay->setMinimumContentsLength(12);
    controls->addWidget(FDay);
    FZoom = new QCheckBox(QStringLiteral("Zoom to data"), this);
    FZoom->setObjectName(QStringLiteral("chkZoomToData"));
    FZoom->setChecked(true);
    controls->addWidget(FZoom);
    FStatus = new QLabel(this);
    controls->addWidget(FStatus, 1);
    layout->addLayout(controls);
    FScroller = new QScrollArea(this);
    FScroller->setObjectName(QStringLiteral("scrChart"));
    FScroller->setWidgetResizable(true);
    FScroller->setFrameShape(QFrame::NoFrame);
    // Scrolling is only vertical: the resizable scroller gives the canvas the viewport's width,
    // and the minimum height set by UpdateCanvas decides when a vertical bar appears.
    FScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FCanvas = new TStatsChartCanvas(*this, FScroller);
    FScroller->setWidget(FCanvas);
    layout->addWidget(FScroller, 1);
    // The zoom box only sets the canvas's flag and repaints, because the axis range is worked out
    // at paint time from the data already read.
    connect(FZoom, &QCheckBox::toggled, this, [this](bool on) {
        FCanvas->ZoomToData = on;
        FCanvas->update();
    });

    // A single shot with interval 0 runs after control returns to the event loop. Each
    // ScheduleRefresh restarts the same pending timer, so many calls in a row lead to one Refresh.
    FRefreshTimer.setSingleShot(true);
    FRefreshTimer.setInterval(0);
    connect(&FRefreshTimer, &QTimer::timeout, this, [this] { Refresh(); });
    // The day goes back to the whole year before the new year's files are read.
    connect(FYear, &QSpinBox::valueChanged, this, [this] {
        ShowDay("");
        Refresh();
    });
    // Changes made by FillDayList or ShowDay under FFilling are ignored here.
    connect(FDay, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            ShowDay(Day());
    });
    Refresh();
}

int TStatsChartView::Year() const {
    return FYear->value();
}

std::string TStatsChartView::Day() const {
    const QString text = FDay->currentText();
    return text == WholeYear ? std::string() : text.toStdString();
}

void TStatsChartView::ShowYear(int year) {
    // setValue emits valueChanged only when the year differs; the Refresh here reads the files
    // again even for the same year.
    FYear->setValue(year);
    Refresh();
}

void TStatsChartView::ShowDay(const std::string& dateStr) {
    // The list is changed only when it shows another day, and under FFilling so its signal does
    // not re-enter. "" or a date that is not in the list selects index 0: findText gives -1, and
    // max(0, -1) is 0, which is the year view.
    if (Day() != dateStr) {
        FFilling = true;
        const int index = dateStr.empty() ? 0 : FDay->findText(Q(dateStr));
        FDay->setCurrentIndex(std::max(0, index));
        FFilling = false;
    }
    // ShownDay is read back from the list rather than taken from dateStr, so the canvas always
    // matches the list, including after the fallback above.
    FCanvas->ShownDay = Day();
    UpdateCanvas();
}

void TStatsChartView::SetZoomToData(bool on) {
    FZoom->setChecked(on);
}

bool TStatsChartView::ZoomToData() const {
    return FZoom->isChecked();
}

void TStatsChartView::UpdateCanvas() {
    // No panels when there is a problem (minimum height 0; the message fills the view). Otherwise
    // 4 or 5 year panels from YearPanelCount, or 2 histogram panels for a day.
    const int panels = !FProblem.empty()           ? 0
                       : FCanvas->ShownDay.empty() ? YearPanelCount(FStats)
                                                   : 2;
    FCanvas->setMinimumHeight(panels == 0 ? 0 : ChartsMinimumHeight(FCanvas->font(), panels));
    FCanvas->update();
}

void TStatsChartView::ScheduleRefresh() {
    FRefreshTimer.start();
}

void TStatsChartView::Refresh() {
    const int year = Year();
    const TDateTime jan1 = EncodeDate(year, 1, 1);
    // Cleared first, so a failed read leaves empty data and the problem text.
    FStats = {};
    FHist = {};
    FProblem.clear();
    // With an error_code, is_regular_file does not throw; an error counts as false, so a stats
    // file that cannot be checked is reported as missing. A missing histogram file is not a
    // problem: FHist stays empty.
    std::error_code ec;
    try {
        if (!std::filesystem::is_regular_file(StatsFileName(jan1), ec))
            FProblem = "No statistics for " + std::to_string(year) +
                       " yet: " + StatsBaseName(jan1) + " is not in the stats directory.";
        else {
            FStats = ReadStatsYear(StatsFileName(jan1));
            if (std::filesystem::is_regular_file(HistFileName(jan1), ec))
                FHist = ReadHistYear(HistFileName(jan1));
        }
    } catch (const std::exception& e) {
        // A throw from either read becomes the text the canvas shows in place of charts.
        FProblem = e.what();
    }
    FStatus->setText(Q(FProblem.empty() ? std::to_string(FStats.Days.size()) + " days" : ""));
    // The list is filled before ShownDay is read from it, because filling may fall back to the
    // whole year when the shown date is gone.
    FillDayList();
    FCanvas->ShownYear = year;
    FCanvas->ShownDay = Day();
    // The canvas reads the view's own members in place; each Refresh replaces their contents, not
    // the objects.
    FCanvas->Stats = &FStats;
    FCanvas->Hist = &FHist;
    FCanvas->Problem = FProblem;
    UpdateCanvas();
}

void TStatsChartView::FillDayList() {
    // The shown day is kept by its text, so the same date is selected again after a re-read if it
    // is still among the days, and the whole year otherwise.
    const std::string shown = Day();
    FFilling = true;
    FDay->clear();
    FDay->addItem(WholeYear);
    for (const TStatsDay& d : FStats.Days)
        FDay->addItem(Q(d.DateStr));
    const int index = shown.empty() ? 0 : FDay->findText(Q(shown));
    FDay->setCurrentIndex(std::max(0, index));
    FFilling = false;
}

TStatsChartCanvas::TStatsChartCanvas(TStatsChartView& view, QWidget* parent)
    : QWidget(parent), FView(view) {
    setObjectName(QStringLiteral("chartCanvas"));
    // Mouse tracking delivers moves without a pressed button, so the tooltip follows the pointer.
    setMouseTracking(true);
    setMinimumSize(300, 240);
}

void TStatsChartCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TChartColours colours = ChartColours(palette());
    // With a problem or without data, the text fills the canvas. FPanels is cleared so that hover
    // and click find nothing.
    if (!Problem.empty() || !Stats || !Hist) {
        FPanels.clear();
        p.fillRect(rect(), colours.Background);
        p.setPen(colours.Text);
        p.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
                   Q(Problem));
        return;
    }
    // FPanels keeps the plot rectangles and x ranges of this paint; HoverText and DayUnder map the
    // pointer through them, so they follow what was last drawn.
    FPanels = ShownDay.empty()
                  ? PaintYearCharts(p, rect(), font(), colours, ShownYear, *Stats, ZoomToData)
                  : PaintDayCharts(p, rect(), font(), colours, ShownDay, *Hist);
}

std::string TStatsChartCanvas::DayUnder(const QPoint& at) const {
    // Only the year view has days to click; its panels carry an empty metric.
    return ShownDay.empty() ? DayAt(FPanels, at) : std::string();
}

std::string TStatsChartCanvas::HoverText(const QPoint& at) const {
    if (!Stats || !Hist || !Problem.empty())
        return "";
    return ShownDay.empty() ? YearHoverText(FPanels, *Stats, at)
                            : DayHoverText(FPanels, ShownDay, *Hist, at);
}

// An empty text hides any tooltip left from before.
void TStatsChartCanvas::mouseMoveEvent(QMouseEvent* event) {
    const std::string text = HoverText(event->position().toPoint());
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), Q(text), this);
}

// A left click on a year panel shows that day's histograms. A date with no row in the list makes
// ShowDay fall back to the year view.
void TStatsChartCanvas::mousePressEvent(QMouseEvent* event) {
    const std::string day = DayUnder(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !day.empty())
        FView.ShowDay(day);
}
