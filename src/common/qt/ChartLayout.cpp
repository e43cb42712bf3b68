#include "ChartLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// The space between a value axis' labels and the edge of the chart.
constexpr int SideSpace = 4;

// Ticks of a value axis before the plot's width is known: values and labels only.
TAxisLayout ValueScale(const TChartAxis& axis, int plotHeight, const TTextMetrics& text,
                       int& labelWidth) {
    TAxisLayout a;
    a.Visible = axis.Visible();
    a.GridVisible = axis.Visible() && axis.GridVisible();
    a.Range = DrawableRange(axis.Minimum(), axis.Maximum());
    labelWidth = 0;
    if (!a.Visible)
        return a;
    const int maxTicks = std::max(2, plotHeight / (text.Height + 10));
    double step = NiceStep((a.Range.Max - a.Range.Min) / maxTicks);
    // A low plot may round the step up past all but one value: a single label does not
    // tell the scale, so where two labels fit the step goes down a nice level or two.
    const bool roomForTwo = plotHeight >= 2 * (text.Height + 10);
    for (int finer = 0;
         roomForTwo && finer < 2 && ValueTicks(a.Range.Min, a.Range.Max, step).size() < 2; ++finer)
        step = NiceStep(step * 0.4);
    for (double v : ValueTicks(a.Range.Min, a.Range.Max, step)) {
        TAxisTick t;
        t.Value = v;
        t.Label = ValueTickLabel(v, step);
        labelWidth = std::max(labelWidth, text.Width(t.Label));
        a.Ticks.push_back(std::move(t));
    }
    return a;
}

// Marks, grid lines and label boxes of a value axis on the left (outward = -1) or the right
// (outward = +1) side of the plot.
void PlaceValueTicks(TAxisLayout& a, const QRect& rect, const QRect& plot, int outward,
                     const TTextMetrics& text) {
    const int edge = outward < 0 ? plot.left() : plot.right();
    a.LabelAlignment = (outward < 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    for (TAxisTick& t : a.Ticks) {
        const int y = static_cast<int>(std::lround(ValueToPixel(t.Value, a.Range, plot)));
        t.Mark = QLine(edge + outward * ChartTickLength, y, edge, y);
        t.Grid = QLine(plot.left(), y, plot.right(), y);
        const int boxTop = y - text.Height / 2;
        if (outward < 0)
            t.LabelBox =
                QRect(rect.left(), boxTop,
                      plot.left() - ChartTickLength - ChartLabelGap - rect.left(), text.Height);
        else
            t.LabelBox = QRect(plot.right() + ChartTickLength + ChartLabelGap, boxTop,
                               rect.right() - plot.right(), text.Height);
    }
}

TAxisLayout BottomScale(const TChartAxis& axis, const QRect& plot, const TBottomScale& scale,
                        int labelWidth, const TTextMetrics& text) {
    TAxisLayout a;
    a.Range = {axis.Minimum(), axis.Maximum()};
    a.Visible = a.Range.Max > a.Range.Min;
    a.GridVisible = a.Visible && axis.GridVisible();
    a.LabelAlignment = Qt::AlignHCenter | Qt::AlignTop;
    if (!a.Visible)
        return a;
    const int maxTicks = std::max(1, plot.width() / (labelWidth + 16));
    for (auto& [value, label] : scale.Ticks(a.Range.Min, a.Range.Max, maxTicks)) {
        TAxisTick t;
        t.Value = value;
        t.Label = std::move(label);
        const int x = static_cast<int>(std::lround(TimeToPixel(value, a.Range, plot)));
        t.Mark = QLine(x, plot.bottom(), x, plot.bottom() + ChartTickLength);
        t.Grid = QLine(x, plot.top(), x, plot.bottom());
        t.LabelBox = QRect(x - labelWidth, plot.bottom() + ChartTickLength + ChartLabelGap,
                           2 * labelWidth, text.Height);
        a.Ticks.push_back(std::move(t));
    }
    return a;
}

} // namespace

TBottomScale TimeOfDayScale() {
    TBottomScale scale;
    scale.WidestLabel = "00:00:00";
    scale.Ticks = [](double min, double max, int maxTicks) {
        const double spanSeconds = (max - min) * SecondsPerDay;
        std::vector<std::pair<double, std::string>> ticks;
        for (TDateTime time : TimeTicks(min, max, TimeStepSeconds(spanSeconds, maxTicks)))
            ticks.emplace_back(time, TimeTickLabel(time));
        return ticks;
    };
    return scale;
}

double ValueToPixel(double value, const TAxisRange& range, const QRect& plot) {
    // The range fills the plot from its top row to just below its bottom row, as the time
    // range fills it from its left column to just right of its right one.
    return plot.top() + plot.height() -
           (value - range.Min) / (range.Max - range.Min) * plot.height();
}

double TimeToPixel(double time, const TAxisRange& range, const QRect& plot) {
    return plot.left() + (time - range.Min) / (range.Max - range.Min) * plot.width();
}

TChartLayout ChartLayout(const QRect& rect, const TChartAxis& left, const TChartAxis& right,
                         const TChartAxis& bottom, const TTextMetrics& text,
                         const TBottomScale& scale) {
    TChartLayout l;
    const int top = rect.top() + text.Height / 2 + 4;
    const int plotBottom = rect.bottom() - (text.Height + ChartTickLength + ChartLabelGap + 2);
    const int plotHeight = std::max(1, plotBottom - top);
    int leftLabels = 0, rightLabels = 0;
    l.Left = ValueScale(left, plotHeight, text, leftLabels);
    l.Right = ValueScale(right, plotHeight, text, rightLabels);

    // The first and last bottom labels may be centred on the plot's corners: the margins
    // leave room for half a label when the value labels are narrower.
    const int bottomLabelWidth = text.Width(scale.WidestLabel);
    const int valueMargin = ChartTickLength + ChartLabelGap + SideSpace;
    const int leftMargin = std::max(leftLabels + valueMargin, bottomLabelWidth / 2 + 2);
    const int rightMargin =
        l.Right.Visible ? rightLabels + valueMargin : bottomLabelWidth / 2 + SideSpace;
    l.Plot = QRect(QPoint(rect.left() + leftMargin, top),
                   QPoint(std::max(rect.left() + leftMargin + 1, rect.right() - rightMargin),
                          std::max(top + 1, plotBottom)));

    PlaceValueTicks(l.Left, rect, l.Plot, -1, text);
    PlaceValueTicks(l.Right, rect, l.Plot, +1, text);
    l.Bottom = BottomScale(bottom, l.Plot, scale, bottomLabelWidth, text);
    return l;
}
