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

bool SameLook(const TAxisLayout& a, const TAxisLayout& b) {
    if (a.Visible != b.Visible || a.GridVisible != b.GridVisible ||
        a.LabelAlignment != b.LabelAlignment || a.Ticks.size() != b.Ticks.size())
        return false;
    for (std::size_t i = 0; i < a.Ticks.size(); ++i) {
        const TAxisTick& s = a.Ticks[i];
        const TAxisTick& t = b.Ticks[i];
        if (s.Mark != t.Mark || s.Grid != t.Grid || s.LabelBox != t.LabelBox || s.Label != t.Label)
            return false;
    }
    return true;
}

QRect BelowPlot(const TChartLayout& l, const QSize& size) {
    const int top = l.Plot.bottom() + 2; // below the frame's bottom line
    return QRect(0, top, size.width(), size.height() - top);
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
    RequestPaint();
}

void TChartWidget::RequestPaint() {
    const TChartLayout& l = CurrentLayout();
    if (LaidOutAsPainted(l))
        update(ChangingArea(l, size()));
    else
        update();
}

bool TChartWidget::LaidOutAsPainted(const TChartLayout& l) const {
    return FSceneValid && size() == FSceneSize && l.Plot == FSceneLayout.Plot &&
           SameLook(l.Left, FSceneLayout.Left) && SameLook(l.Right, FSceneLayout.Right) &&
           l.Bottom.Visible == FSceneLayout.Bottom.Visible &&
           l.Bottom.GridVisible == FSceneLayout.Bottom.GridVisible &&
           l.Bottom.LabelAlignment == FSceneLayout.Bottom.LabelAlignment;
}

QRegion TChartWidget::ChangingArea(const TChartLayout& l, const QSize& size) {
    return QRegion(l.Plot.adjusted(1, 1, 0, 0)) + BelowPlot(l, size);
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

void TChartWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const TChartLayout& l = CurrentLayout();
    // Only the window's own pixels hold the frame before; a grab or a render paints afresh.
    QBackingStore* store = backingStore();
    const bool onWindow =
        store && p.paintEngine() && p.paintEngine()->paintDevice() == store->paintDevice();
    if (onWindow && PaintChanges(p, l, event->region())) {
        ++FPartialPaints;
        return;
    }
    TPlotScene scene;
    const bool described = PaintLayout(p, rect(), l, onWindow ? &scene : nullptr);
    // A paint of part of the plot leaves the rest as it was, which is what the last frame
    // painted there describes: only the data can change the plot, and new data always
    // repaints all of its inside.
    if (onWindow && (QRegion(l.Plot.adjusted(1, 1, 0, 0)) - event->region()).isEmpty()) {
        FSceneValid = described;
        FScene = std::move(scene);
        FSceneLayout = l;
        FSceneSize = size();
    }
}

bool TChartWidget::PaintChanges(QPainter& p, const TChartLayout& l, const QRegion& region) {
    if (!LaidOutAsPainted(l) || !(region - ChangingArea(l, size())).isEmpty())
        return false;
    const TRasterTarget target = RasterTargetOf(p);
    const QRect inside = l.Plot.adjusted(1, 1, 0, 0);
    if (!target.Image || !(QRegion(inside.translated(target.Offset)) - target.Clip).isEmpty())
        return false;
    TSeriesSpans lines[2];
    LineSpans(l, lines);
    TPlotScene scene;
    if (!scene.Build(l, lines, {FSeries1.Color(), FSeries2.Color()}, GridColour) ||
        !scene.PaintChanges(FScene, *target.Image, target.Offset))
        return false;

    // The bottom axis moves with the time: its strip is painted afresh, with any label of
    // the other axes that reaches into it.
    const QRect below = BelowPlot(l, size());
    p.save();
    p.setClipRect(below);
    p.fillRect(below, Qt::white);
    p.setFont(font());
    DrawAxes(p, l);
    p.restore();

    FScene = std::move(scene);
    FSceneLayout = l;
    return true;
}

void TChartWidget::Paint(QPainter& p, const QRect& rect) const {
    // Paints between two redraws use the layout of the last one.
    const bool own = FLayoutValid && rect == this->rect();
    const TChartLayout other = own ? TChartLayout() : Layout(rect);
    PaintLayout(p, rect, own ? FLayout : other, nullptr);
}

void TChartWidget::LineSpans(const TChartLayout& l, TSeriesSpans (&lines)[2]) const {
    // Without a time range there is nowhere to put the lines; the voltage line only with
    // its axis.
    const QRect clip = l.Plot.adjusted(0, 0, 1, 1);
    if (l.Bottom.Visible)
        lines[0] = SeriesSpans(SeriesLine(FSeries1, l.Bottom.Range, l.Left.Range, l.Plot), clip);
    if (l.Bottom.Visible && l.Right.Visible)
        lines[1] = SeriesSpans(SeriesLine(FSeries2, l.Bottom.Range, l.Right.Range, l.Plot), clip);
}

bool TChartWidget::PaintLayout(QPainter& p, const QRect& rect, const TChartLayout& l,
                               TPlotScene* scene) const {
    p.save();
    p.setFont(font());
    p.fillRect(rect, Qt::white);

    // Grid lines first, so the series and the frame lie on top of them.
    p.setPen(QPen(GridColour, 1));
    for (const TAxisLayout* axis : {&l.Left, &l.Right, &l.Bottom})
        DrawGrid(p, *axis);

    TSeriesSpans lines[2];
    LineSpans(l, lines);
    DrawSpans(p, lines[0], FSeries1.Color());
    DrawSpans(p, lines[1], FSeries2.Color());

    p.setPen(QPen(Qt::black, 1));
    DrawFrame(p, l.Plot);
    DrawAxes(p, l);
    p.restore();
    return scene && scene->Build(l, lines, {FSeries1.Color(), FSeries2.Color()}, GridColour);
}

void TChartWidget::DrawAxes(QPainter& p, const TChartLayout& l) const {
    p.setPen(QPen(Qt::black, 1));
    for (const TAxisLayout* axis : {&l.Left, &l.Right, &l.Bottom})
        DrawAxis(p, *axis, FLabels, font());
}
