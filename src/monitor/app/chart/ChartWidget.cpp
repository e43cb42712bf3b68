#include "ChartWidget.h"

#include "AxisScale.h"
#include "ChartLayout.h"
#include "ChartPaint.h"
#include "SeriesStrokes.h"

#include <QBackingStore>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor GridColour(210, 210, 210);

// The lines of the chart, in the order they are drawn.
struct TLineLook {
    QColor Color;
    TChartSide Side;
};
const TLineLook MonitorLines[] = {
    {QColor(68, 102, 163), TChartSide::Left}, // frequency, a steel blue
    {QColor(Qt::red), TChartSide::Right},     // voltage
};

// Marks and labels of one axis, whichever side it is on.
void DrawAxis(QPainter& p, const TAxisLayout& axis, TChartLabels& labels, const QFont& font) {
    if (!axis.Visible)
        return;
    for (const TAxisTick& t : axis.Ticks) {
        DrawStraightLine(p, t.Mark);
        labels.Draw(p, font, t.LabelBox, axis.LabelAlignment, t.Label);
    }
}

const TAxisLayout& AxisLayout(const TChartLayout& l, TChartSide side) {
    return side == TChartSide::Left ? l.Left : l.Right;
}

} // namespace

TChartWidget::TChartWidget(QWidget* parent) : QWidget(parent), FPartial(GridColour) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (const TLineLook& look : MonitorLines)
        FLines.emplace_back(look.Color, look.Side, FColumns, FLines.size());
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
    FPartial.NoteNewData();
    update();
}

void TChartWidget::RedrawChart(const TChartHistories& histories, TDateTime now,
                               int displayWindowSeconds, float voltMinAxisSpan) {
    const TDateTime start = now - displayWindowSeconds / SecondsPerDay;
    FBottomAxis.SetMinMax(start, now);
    // The plot's width depends on the widest value label, and the labels follow the data:
    // the columns are brought up to date on the width they have, and rebuilt on a new one
    // in the rare case that the new data or a resize changed it.
    FLayoutValid = false;
    const int width =
        FColumns.Grid().Width > 0 ? FColumns.Grid().Width : CurrentLayout().Plot.width();
    FColumns.Update(histories, start, displayWindowSeconds, width);
    FollowData();
    // An empty line has no range to widen: fixing the axis around 0 V would keep every
    // later voltage off the chart until the settings are applied again.
    if (HasReadings(TChartSide::Right) &&
        voltMinAxisSpan > FRightAxis.Maximum() - FRightAxis.Minimum())
        ApplyVoltAxisMinSpan(voltMinAxisSpan);
    FLayoutValid = false;
    const int plotWidth = CurrentLayout().Plot.width();
    if (plotWidth != width)
        FColumns.Update(histories, start, displayWindowSeconds, plotWidth);
    FPartial.NoteNewData();
    RequestPaint();
}

void TChartWidget::RequestPaint() {
    update(FPartial.AreaToRepaint(CurrentLayout(), size()));
}

void TChartWidget::ApplyVoltAxisMinSpan(float voltMinAxisSpan) {
    const TAxisRange r = CentredSpan(FRightAxis.Minimum(), FRightAxis.Maximum(), voltMinAxisSpan);
    FRightAxis.SetMinMax(r.Min, r.Max);
    FLayoutValid = false;
    FPartial.NoteNewData();
    update();
}

bool TChartWidget::HasReadings(TChartSide side) const {
    return std::any_of(FLines.begin(), FLines.end(), [side](const TChartSeries& line) {
        return line.Side() == side && line.Count() > 0;
    });
}

void TChartWidget::FollowData() {
    // An axis shows all of its lines.
    for (const TChartSide side : {TChartSide::Left, TChartSide::Right}) {
        bool any = false;
        double low = 0, high = 0;
        for (const TChartSeries& line : FLines) {
            double min, max;
            if (line.Side() != side || !line.YRange(min, max))
                continue;
            low = any ? std::min(low, min) : min;
            high = any ? std::max(high, max) : max;
            any = true;
        }
        if (any)
            Axis(side).SetDataRange(low, high);
    }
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

void TChartWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const TChartLayout& l = CurrentLayout();
    const TChartLineSpans lines = LineSpans(l);
    // Only the window's own pixels hold the frame before; a grab or a render paints afresh.
    QBackingStore* store = backingStore();
    const bool onWindow =
        store && p.paintEngine() && p.paintEngine()->paintDevice() == store->paintDevice();
    if (onWindow &&
        FPartial.PaintChanges(p, l, size(), event->region(), lines, [&](QPainter& strip) {
            strip.setFont(font());
            DrawAxes(strip, l);
        }))
        return;
    PaintLayout(p, rect(), l, lines);
    if (onWindow)
        FPartial.NoteWholePaint(l, size(), event->region(), lines);
}

void TChartWidget::Paint(QPainter& p, const QRect& rect) const {
    // Paints between two redraws use the layout of the last one.
    const bool own = FLayoutValid && rect == this->rect();
    const TChartLayout other = own ? TChartLayout() : Layout(rect);
    const TChartLayout& l = own ? FLayout : other;
    PaintLayout(p, rect, l, LineSpans(l));
}

TChartLineSpans TChartWidget::LineSpans(const TChartLayout& l) const {
    TChartLineSpans lines(FLines.size());
    const QRect clip = l.Plot.adjusted(0, 0, 1, 1);
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        const TChartSeries& line = FLines[i];
        const TAxisLayout& axis = AxisLayout(l, line.Side());
        lines[i].Color = line.Color();
        if (l.Bottom.Visible && axis.Visible)
            lines[i].Spans =
                SeriesSpans(SeriesLine(line, l.Bottom.Range, axis.Range, l.Plot), clip);
    }
    return lines;
}

void TChartWidget::PaintLayout(QPainter& p, const QRect& rect, const TChartLayout& l,
                               const TChartLineSpans& lines) const {
    p.save();
    p.setFont(font());
    p.fillRect(rect, Qt::white);

    // Grid lines first, so the lines and the frame lie on top of them.
    p.setPen(QPen(GridColour, 1));
    for (const TAxisLayout* axis : {&l.Left, &l.Right, &l.Bottom})
        DrawGrid(p, *axis);

    for (const TLineSpans& line : lines)
        DrawSpans(p, line.Spans, line.Color);

    p.setPen(QPen(Qt::black, 1));
    DrawFrame(p, l.Plot);
    DrawAxes(p, l);
    p.restore();
}

void TChartWidget::DrawAxes(QPainter& p, const TChartLayout& l) const {
    p.setPen(QPen(Qt::black, 1));
    for (const TAxisLayout* axis : {&l.Left, &l.Right, &l.Bottom})
        DrawAxis(p, *axis, FLabels, font());
}
