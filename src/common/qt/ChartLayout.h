#pragma once
// Where everything of the chart goes for a given rectangle: the plot area, and for each of
// the three axes its ticks with their marks, labels and grid lines. Pure geometry, so the
// painter only draws what it is given and the margins and ticks can be tested without a
// display.
#include "AxisScale.h"
#include "ChartAxis.h"

#include <QLine>
#include <QRect>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The font as far as the layout needs it.
struct TTextMetrics {
    int Height = 0;
    std::function<int(const std::string&)> Width;
};

struct TAxisTick {
    double Value = 0; // a value, or a date-time on the bottom axis
    QLine Mark;       // the short mark outside the plot
    QLine Grid;       // the grid line across the plot
    std::string Label;
    QRect LabelBox;
};

struct TAxisLayout {
    bool Visible = false;
    bool GridVisible = false;
    TAxisRange Range;             // the range mapped onto the plot
    Qt::Alignment LabelAlignment; // of each label in its box
    std::vector<TAxisTick> Ticks;
};

struct TChartLayout {
    QRect Plot;
    TAxisLayout Left;   // values, labels left of the plot
    TAxisLayout Right;  // values, labels right of the plot
    TAxisLayout Bottom; // the bottom scale, labels below the plot; Visible only for a usable range
};

constexpr int ChartTickLength = 4;
constexpr int ChartLabelGap = 3;

// What the bottom axis shows: its ticks within [min, max], at most maxTicks of them, and
// the widest label it may give (which sets the room a label gets).
struct TBottomScale {
    std::function<std::vector<std::pair<double, std::string>>(double min, double max, int maxTicks)>
        Ticks;
    std::string WidestLabel;
};

// Times of day, "hh:nn:ss", on whole seconds, minutes or hours.
TBottomScale TimeOfDayScale();

// The layout of the chart in rect. The bottom margin follows from the font; the value axes
// choose their ticks for the plot's height, and their widest labels set the side margins.
TChartLayout ChartLayout(const QRect& rect, const TChartAxis& left, const TChartAxis& right,
                         const TChartAxis& bottom, const TTextMetrics& text,
                         const TBottomScale& scale = TimeOfDayScale());

// Pixel row of a value and pixel column of a date-time inside the plot (not rounded).
double ValueToPixel(double value, const TAxisRange& range, const QRect& plot);
double TimeToPixel(double time, const TAxisRange& range, const QRect& plot);
