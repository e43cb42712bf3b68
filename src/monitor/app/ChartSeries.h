#pragma once
// One line of the chart: its colour, its values in the chart's columns, and the polyline
// that draws it in a plot.
#include "AxisScale.h"
#include "ChartColumns.h"

#include <QColor>
#include <QPolygonF>
#include <QRect>

#include <cstddef>

class TChartSeries {
public:
    // The frequency line, or the voltage line when volt.
    TChartSeries(QColor color, const TChartColumns& columns, bool volt)
        : FColor(color), FColumns(columns), FVolt(volt) {}

    QColor Color() const { return FColor; }
    const TChartColumns& Columns() const { return FColumns; }
    // Readings on the line; none on the voltage line while voltage is not shown.
    std::size_t Count() const { return Active() ? FColumns.Points() : 0; }
    bool Active() const { return !FVolt || FColumns.WithVolt(); }
    const TMinMax& Values(const TChartColumn& column) const {
        return FVolt ? column.Volt : column.Freq;
    }
    // Lowest and highest value on the line; false when it is empty.
    bool YRange(double& min, double& max) const { return FColumns.Range(FVolt, min, max); }

private:
    QColor FColor;
    const TChartColumns& FColumns;
    bool FVolt;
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
