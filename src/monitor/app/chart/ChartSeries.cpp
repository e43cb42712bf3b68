#include "ChartSeries.h"

#include "ChartLayout.h"

#include <algorithm>

QPolygonF SeriesLine(const TChartSeries& series, const TAxisRange& xRange, const TAxisRange& yRange,
                     const QRect& plot) {
    QPolygonF line;
    const TChartColumns& columns = series.Columns();
    const TColumnGrid& grid = columns.Grid();
    if (series.Count() == 0 || !grid.Usable())
        return line;
    const double pixelsPerColumn = static_cast<double>(plot.width()) / grid.Width;
    // Columns from the grid's origin to the plot's left edge; not a whole number once the
    // chart has moved on since the grid was laid.
    const double shift = (xRange.Min - grid.Origin) * grid.Scale();
    line.reserve(static_cast<qsizetype>(
        4 * std::min<std::size_t>(columns.Columns().size(), plot.width() + 8)));
    const auto y = [&](float value) { return ValueToPixel(value, yRange, plot); };
    const auto addEnds = [&](double x, const TMinMax& v) {
        line << QPointF(x, y(v.First)) << QPointF(x, y(v.Last));
    };
    enum TSide { Before, Inside, After };
    TSide previous = Inside;
    const TMinMax* runLast = nullptr; // the newest column of a run outside, not added yet
    double runLastX = 0;
    const std::deque<TMinMax>& values = series.Values();
    for (std::size_t i = 0; i < columns.Columns().size(); ++i) {
        const TChartColumn& c = columns.Columns()[i];
        if (c.Empty)
            continue;
        const double x =
            plot.left() + (static_cast<double>(c.Index) - shift + 0.5) * pixelsPerColumn;
        // A margin of two pixels: a stroke that may reach into the plot is drawn whole.
        const TSide side = x < plot.left() - 2 ? Before : x > plot.right() + 2 ? After : Inside;
        if (side != previous && runLast) {
            addEnds(runLastX, *runLast);
            runLast = nullptr;
        }
        const TMinMax& v = values[i];
        if (side == Inside) {
            line << QPointF(x, y(v.First));
            if (v.MinFirst)
                line << QPointF(x, y(v.Min)) << QPointF(x, y(v.Max));
            else
                line << QPointF(x, y(v.Max)) << QPointF(x, y(v.Min));
            line << QPointF(x, y(v.Last));
        } else if (side != previous) {
            addEnds(x, v);
        } else {
            runLast = &v;
            runLastX = x;
        }
        previous = side;
    }
    return line;
}
