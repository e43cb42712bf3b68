#include "ChartWidget.h"

#include "AxisScale.h"
#include "MinMaxDecimation.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

const QColor SteelBlue(68, 102, 163);
const QColor GridColour(210, 210, 210);
constexpr int TickLength = 4;
constexpr int LabelGap = 3;

struct TValueScale {
    TAxisRange Range;
    double Step = 1;
    std::vector<double> Ticks;
    std::vector<QString> Labels;
    int LabelWidth = 0;
};

TValueScale ScaleFor(const TChartAxis& axis, int plotHeight, const QFontMetrics& fm) {
    TValueScale s;
    s.Range = DrawableRange(axis.Minimum(), axis.Maximum());
    const int maxTicks = std::max(2, plotHeight / (fm.height() + 10));
    s.Step = NiceStep((s.Range.Max - s.Range.Min) / maxTicks);
    s.Ticks = ValueTicks(s.Range.Min, s.Range.Max, s.Step);
    for (double v : s.Ticks) {
        s.Labels.push_back(QString::fromStdString(ValueTickLabel(v, s.Step)));
        s.LabelWidth = std::max(s.LabelWidth, fm.horizontalAdvance(s.Labels.back()));
    }
    return s;
}

double YToPixel(double y, const TAxisRange& range, const QRectF& plot) {
    return plot.bottom() - (y - range.Min) / (range.Max - range.Min) * plot.height();
}

void DrawSeries(QPainter& p, const TChartSeries& series, const TAxisRange& xRange,
                const TAxisRange& yRange, const QRect& plot) {
    const auto columns = DecimateMinMax(series.X().data(), series.Y().data(), series.Count(),
                                        xRange.Min, xRange.Max, plot.width());
    if (columns.empty())
        return;
    const QRectF area(plot);
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(columns.size() * 4));
    for (const TPixelColumn& c : columns) {
        const double x = plot.left() + c.Column + 0.5;
        line << QPointF(x, YToPixel(c.First, yRange, area));
        const double low = YToPixel(c.Min, yRange, area);
        const double high = YToPixel(c.Max, yRange, area);
        if (c.MinFirst)
            line << QPointF(x, low) << QPointF(x, high);
        else
            line << QPointF(x, high) << QPointF(x, low);
        line << QPointF(x, YToPixel(c.Last, yRange, area));
    }
    p.setPen(QPen(series.Color(), 1));
    p.drawPolyline(line);
}

} // namespace

TChartWidget::TChartWidget(QWidget* parent)
    : QWidget(parent), FSeries1(SteelBlue), FSeries2(Qt::red) {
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
    DataChanged();
}

void TChartWidget::RedrawChart(const TChartHistories& histories, TDateTime now,
                               int displayWindowSeconds, bool showVoltage, float voltMinAxisSpan) {
    const TDateTime start = now - displayWindowSeconds / SecondsPerDay;
    FSeries1.Clear();
    FSeries2.Clear();
    const std::size_t size =
        std::min({histories.Times.Size(), histories.Freq.Size(), histories.Volt.Size()});
    FSeries1.Reserve(size);
    if (showVoltage)
        FSeries2.Reserve(size);
    for (std::size_t i = size; i-- > 0;) {
        const double t = histories.Times[i];
        if (t == 0)
            continue;
        FSeries1.Add(t, histories.Freq[i]);
        if (showVoltage)
            FSeries2.Add(t, histories.Volt[i]);
    }
    FBottomAxis.SetMinMax(start, now);
    DataChanged();
    // An empty series has no range to widen: fixing the axis around 0 V would keep every
    // later voltage off the chart until the settings are applied again.
    if (showVoltage && FSeries2.Count() > 0 &&
        voltMinAxisSpan > FRightAxis.Maximum() - FRightAxis.Minimum())
        ApplyVoltAxisMinSpan(voltMinAxisSpan);
}

void TChartWidget::ApplyVoltAxisMinSpan(float voltMinAxisSpan) {
    const TAxisRange r = CentredSpan(FRightAxis.Minimum(), FRightAxis.Maximum(), voltMinAxisSpan);
    FRightAxis.SetMinMax(r.Min, r.Max);
    update();
}

void TChartWidget::DataChanged() {
    double min, max;
    if (FSeries1.YRange(min, max))
        FLeftAxis.SetDataRange(min, max);
    if (FSeries2.YRange(min, max))
        FRightAxis.SetDataRange(min, max);
    update();
}

void TChartWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Paint(p, rect());
}

void TChartWidget::Paint(QPainter& p, const QRect& rect) const {
    p.save();
    p.setFont(font());
    p.fillRect(rect, Qt::white);
    const QFontMetrics fm(font());

    // The bottom margin is fixed by the font; the value axes need the plot height to
    // choose their ticks, and their labels decide the side margins.
    const int top = rect.top() + fm.height() / 2 + 4;
    const int bottom = rect.bottom() - (fm.height() + TickLength + LabelGap + 2);
    const int plotHeight = std::max(1, bottom - top);
    const TValueScale left = ScaleFor(FLeftAxis, plotHeight, fm);
    TValueScale right;
    if (FRightAxis.Visible())
        right = ScaleFor(FRightAxis, plotHeight, fm);
    const int timeLabelWidth = fm.horizontalAdvance(QStringLiteral("00:00:00"));
    const int leftMargin =
        std::max(left.LabelWidth + TickLength + LabelGap + 4, timeLabelWidth / 2 + 2);
    const int rightMargin = FRightAxis.Visible() ? right.LabelWidth + TickLength + LabelGap + 4
                                                 : timeLabelWidth / 2 + 4;
    const QRect plot(QPoint(rect.left() + leftMargin, top),
                     QPoint(std::max(rect.left() + leftMargin + 1, rect.right() - rightMargin),
                            std::max(top + 1, bottom)));

    const TAxisRange xRange{FBottomAxis.Minimum(), FBottomAxis.Maximum()};
    const bool timeUsable = xRange.Max > xRange.Min;
    const double spanSeconds = (xRange.Max - xRange.Min) * SecondsPerDay;
    const int maxTimeTicks = std::max(1, plot.width() / (timeLabelWidth + 16));
    const std::vector<TDateTime> timeTicks =
        timeUsable ? TimeTicks(xRange.Min, xRange.Max, TimeStepSeconds(spanSeconds, maxTimeTicks))
                   : std::vector<TDateTime>{};
    auto timeToPixel = [&](TDateTime t) {
        return plot.left() + (t - xRange.Min) / (xRange.Max - xRange.Min) * plot.width();
    };
    const QRectF plotF(plot);

    // Grid lines first, so the series and the frame lie on top of them.
    p.setPen(QPen(GridColour, 1));
    if (FLeftAxis.GridVisible()) {
        for (double v : left.Ticks) {
            const double y = YToPixel(v, left.Range, plotF);
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
    }
    if (FRightAxis.Visible() && FRightAxis.GridVisible()) {
        for (double v : right.Ticks) {
            const double y = YToPixel(v, right.Range, plotF);
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
    }
    if (FBottomAxis.GridVisible()) {
        for (TDateTime t : timeTicks) {
            const double x = timeToPixel(t);
            p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
    }

    if (timeUsable) {
        p.save();
        p.setClipRect(plot.adjusted(0, 0, 1, 1));
        DrawSeries(p, FSeries1, xRange, left.Range, plot);
        if (FRightAxis.Visible())
            DrawSeries(p, FSeries2, xRange, right.Range, plot);
        p.restore();
    }

    // Frame, ticks and labels.
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(plot);
    for (std::size_t i = 0; i < left.Ticks.size(); ++i) {
        const int y = qRound(YToPixel(left.Ticks[i], left.Range, plotF));
        p.drawLine(plot.left() - TickLength, y, plot.left(), y);
        const QRect box(rect.left(), y - fm.height() / 2,
                        plot.left() - TickLength - LabelGap - rect.left(), fm.height());
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, left.Labels[i]);
    }
    if (FRightAxis.Visible()) {
        for (std::size_t i = 0; i < right.Ticks.size(); ++i) {
            const int y = qRound(YToPixel(right.Ticks[i], right.Range, plotF));
            p.drawLine(plot.right(), y, plot.right() + TickLength, y);
            const QRect box(plot.right() + TickLength + LabelGap, y - fm.height() / 2,
                            rect.right() - plot.right(), fm.height());
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, right.Labels[i]);
        }
    }
    for (TDateTime t : timeTicks) {
        const int x = qRound(timeToPixel(t));
        p.drawLine(x, plot.bottom(), x, plot.bottom() + TickLength);
        const QRect box(x - timeLabelWidth, plot.bottom() + TickLength + LabelGap,
                        2 * timeLabelWidth, fm.height());
        p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(TimeTickLabel(t)));
    }
    p.restore();
}
