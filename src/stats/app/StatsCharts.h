#pragma once
// The pictures of the statistics files, painted with QPainter on any device (the window's
// chart tab, a QImage, an SVG generator): the year's daily figures in stacked panels, and
// one day's ROCOF and Delta histograms as bars.
#include "AxisScale.h"
#include "StatsYearFiles.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>

#include <string>
#include <utility>
#include <vector>

class QPainter;
class QPalette;

struct TChartColours {
    QColor Background;
    QColor Text; // labels, ticks and the frame
    QColor Grid;
    QColor Series1; // lines and bar edges
    QColor Series2; // the second line of a panel
    QColor Band;    // minimum-to-maximum bands and bars, translucent
};

// Colours that follow the active style's palette.
TChartColours ChartColours(const QPalette& palette);

// Where a painted panel went, for pointing at it afterwards.
struct TChartPanel {
    QRect Plot;
    TAxisRange X;       // days (date values) or metric values
    std::string Metric; // the histogram's metric; "" for a year panel
};

using TChartGeometry = std::vector<TChartPanel>;

// The year's panels: frequency band and mean, standard deviation, ROCOF and Delta extremes,
// and the voltage band when any day had voltage. Days without a row stay empty. With
// zoomToData the axis runs from the first to the last day with a row, a few days' margin
// either side (within the year); without it, or without any row, over the whole year.
TChartGeometry PaintYearCharts(QPainter& p, const QRect& rect, const QFont& font,
                               const TChartColours& colours, int year, const TStatsYear& stats,
                               bool zoomToData = true);

constexpr int ZoomMarginDays = 3;
// The year view's axis, [from, to) in days.
std::pair<double, double> YearAxisRange(int year, const TStatsYear& stats, bool zoomToData);

// Panels of the year view: four, five when any day had voltage. The day view has two.
int YearPanelCount(const TStatsYear& stats);

// Every panel's plot keeps at least this height; below the height that needs, the view
// scrolls instead of squeezing the panels.
constexpr int MinPlotHeight = 110;
int ChartsMinimumHeight(const QFont& font, int panels);

// The day's ROCOF and Delta histograms; bars span their bins' edges.
TChartGeometry PaintDayCharts(QPainter& p, const QRect& rect, const QFont& font,
                              const TChartColours& colours, const std::string& dateStr,
                              const THistYear& hist);

// The day of the year view under a point: "yyyy-mm-dd", or "" outside every plot.
std::string DayAt(const TChartGeometry& panels, const QPoint& at);

// The exact figures under a point, or "" outside every plot.
std::string YearHoverText(const TChartGeometry& panels, const TStatsYear& stats, const QPoint& at);
std::string DayHoverText(const TChartGeometry& panels, const std::string& dateStr,
                         const THistYear& hist, const QPoint& at);
