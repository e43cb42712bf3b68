#pragma once
// One line of the chart: its colour, the value axis it is drawn against, its values in the
// chart's columns (its reduced history), and the polyline that draws it in a plot.
#include "AxisScale.h"
#include "ChartColumns.h"

#include <QColor>
#include <QPolygonF>
#include <QRect>

#include <cstddef>

// The value axis a line is drawn against.
enum class TChartSide { Left, Right };

class TChartSeries {
public:
    // The line-th line of columns.
    TChartSeries(QColor color, TChartSide side, const TChartColumns& columns, std::size_t line)
        : FColor(color), FSide(side), FColumns(columns), FLine(line) {}

    QColor Color() const { return FColor; }
    TChartSide Side() const { return FSide; }
    const TChartColumns& Columns() const { return FColumns; }
    // Readings on the line; none while the line is not filled.
    std::size_t Count() const { return FColumns.Filled(FLine) ? FColumns.Points() : 0; }
    // The line's values in each column, alongside Columns().Columns().
    const std::deque<TMinMax>& Values() const { return FColumns.Values(FLine); }
    // Lowest and highest value on the line; false when it is empty.
    bool YRange(double& min, double& max) const { return FColumns.Range(FLine, min, max); }

private:
    QColor FColor;
    TChartSide FSide;
    const TChartColumns& FColumns;
    std::size_t FLine;
};

// The polyline of a series in plot, whose edges show xRange (date-times) and yRange. Each
// column becomes a vertical stroke in the middle of the pixel column it covers: from its
// first value to its extremes in the order they came and on to its last value. The grid's
// origin need not lie on a pixel boundary of the plot, so a column may straddle two pixel
// columns; it is drawn in the one that holds its middle. Of a run of columns beyond one
// edge of the plot only the first and the last are kept, for the lines into and out of it,
// so the polyline never holds many more points than four per pixel column. The grid was
// laid for the plot's width; a plot of another width is drawn to scale.
QPolygonF SeriesLine(const TChartSeries& series, const TAxisRange& xRange, const TAxisRange& yRange,
                     const QRect& plot);
