#include "ChartWidget.h"

#include "AxisScale.h"
#include "ChartLayout.h"
#include "ChartPaint.h"
#include "SeriesStrokes.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor SteelBlue(68, 102, 163);
const QColor GridColour(210, 210, 210);

// Marks and labels of one axis, whichever side it is on.
void DrawAxis(QPainter& p, const TAxisLayout& axis, TChartLabels& labels, const QFont& font) {
    if (!axis.Visible)
        return;
    for (const TAxisTick& t : axis.Ticks) {
        DrawStraightLine(p, t.Mark);
        labels.Draw(p, font, t.LabelBox, axis.LabelAlignment, t.Label);
    }
}

void DrawSeries(QPainter& p, const TChartSeries& series, const TAxisRange& xRange,
                const TAxisRange& yRange, const QRect& plot) {
    DrawSeriesLine(p, SeriesLine(series, xRange, yRange, plot), series.Color(),
                   plot.adjusted(0, 0, 1, 1));
}

} // namespace

TChartWidget::TChartWidget(QWidget* parent)
    : QWidget(parent), FSeries1(SteelBlue, FColumns, false), FSeries2(Qt::red, FColumns, true) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The design's axes until the settings are applied: a fixed 59.94 .. 60.06 Hz, no
    // voltage axis.
    FLeftAxis.SetMinMax(59.94, 60.06);
    FRightAxis.SetVisible(false);
    FRightAxis.SetGridVisible(false);
    FBottomAxis.SetMinMax(0, 1);
}

void TChartWidget::ConfigureAxes(const TChartAxisSettings& axes) {
    FRightAxis.SetVisible(axes.ShowVoltage);
    FRightAxis.SetAutomatic(axes.ShowVoltage);
    FRightAxis.SetGridVisible(false);
    FLeftAxis.SetGridVisible(true);
    FBottomAxis.SetGridVisible(true);
    if (axes.FreqAutoScale)
        FLeftAxis.SetAutomatic(true);
    else
        FLeftAxis.SetMinMax(axes.FreqMin, axes.FreqMax);
    // New settings come with new histories: the next redraw starts the columns afresh.
    FColumns.Invalidate();
    FollowData();
    FLayoutValid = false;
    update();
}

void TChartWidget::RedrawChart(const TChartHistories& histories, TDateTime now,
                               int displayWindowSeconds, bool showVoltage, float voltMinAxisSpan) {
    const TDateTime start = now - displayWindowSeconds / SecondsPerDay;
    FBottomAxis.SetMinMax(start, now);
    // The plot's width depends on the widest value label, and the labels follow the data:
    // the columns are brought up to date on the width they have, and rebuilt on a new one
    // in the rare case that the new data or a resize changed it.
    FLayoutValid = false;
    const int width =
        FColumns.Grid().Width > 0 ? FColumns.Grid().Width : CurrentLayout().Plot.width();
    FColumns.Update(histories, start, displayWindowSeconds, width, showVoltage);
    FollowData();
    // An empty series has no range to widen: fixing the axis around 0 V would keep every
    // later voltage off the chart until the settings are applied again.
    if (showVoltage && FSeries2.Count() > 0 &&
        voltMinAxisSpan > FRightAxis.Maximum() - FRightAxis.Minimum())
        ApplyVoltAxisMinSpan(voltMinAxisSpan);
    FLayoutValid = false;
    const int plotWidth = CurrentLayout().Plot.width();
    if (plotWidth != width)
        FColumns.Update(histories, start, displayWindowSeconds, plotWidth, showVoltage);
    update();
}

void TChartWidget::ApplyVoltAxisMinSpan(float voltMinAxisSpan) {
    const TAxisRange r = CentredSpan(FRightAxis.Minimum(), FRightAxis.Maximum(), voltMinAxisSpan);
    FRightAxis.SetMinMax(r.Min, r.Max);
    FLayoutValid = false;
    update();
}

void TChartWidget::FollowData() {
    double min, max;
    if (FSeries1.YRange(min, max))
        FLeftAxis.SetDataRange(min, max);
    if (FSeries2.YRange(min, max))
        FRightAxis.SetDataRange(min, max);
}

TChartLayout TChartWidget::Layout(const QRect& rect) const {
    return ChartLayout(rect, FLeftAxis, FRightAxis, FBottomAxis, FLabels.Metrics(font()));
}

const TChartLayout& TChartWidget::CurrentLayout() {
    if (!FLayoutValid) {
        FLayout = Layout(rect());
        FLayoutValid = true;
    }
    return FLayout;
}

void TChartWidget::resizeEvent(QResizeEvent* event) {
    FLayoutValid = false;
    QWidget::resizeEvent(event);
}

void TChartWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        FLayoutValid = false;
    QWidget::changeEvent(event);
}

void TChartWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Paint(p, rect());
}

void TChartWidget::Paint(QPainter& p, const QRect& rect) const {
    // Paints between two redraws use the layout of the last one.
    const bool own = FLayoutValid && rect == this->rect();
    const TChartLayout other = own ? TChartLayout() : Layout(rect);
    const TChartLayout& l = own ? FLayout : other;
    p.save();
    p.setFont(font());
    p.fillRect(rect, Qt::white);

    // Grid lines first, so the series and the frame lie on top of them.
    p.setPen(QPen(GridColour, 1));
    for (const TAxisLayout* axis : {&l.Left, &l.Right, &l.Bottom})
        DrawGrid(p, *axis);

    if (l.Bottom.Visible) {
        DrawSeries(p, FSeries1, l.Bottom.Range, l.Left.Range, l.Plot);
        if (l.Right.Visible)
            DrawSeries(p, FSeries2, l.Bottom.Range, l.Right.Range, l.Plot);
    }

    p.setPen(QPen(Qt::black, 1));
    DrawFrame(p, l.Plot);
    for (const TAxisLayout* axis : {&l.Left, &l.Right, &l.Bottom})
        DrawAxis(p, *axis, FLabels, font());
    p.restore();
}
