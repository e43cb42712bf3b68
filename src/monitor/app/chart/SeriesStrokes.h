#pragma once
// Drawing a chart line made of vertical strokes one pixel column apart (see SeriesLine) as
// one run of pixels per pixel column. The raster engine draws a polyline of many short
// segments, and each filled rectangle, at a cost of hundreds of instructions, which made
// the two lines most of a paint's cost; the runs go straight into the pixels of the image
// the painter draws on where it can, which costs a few instructions a pixel.
#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QRegion>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

class QPainter;

// The rows one pixel column of a line covers.
struct TSpan {
    int X = 0;
    int Top = 0;
    int Bottom = 0;

    void Start(int x, int y) {
        X = x;
        Top = Bottom = y;
    }
    void Extend(int y) {
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
    }
};
using TSeriesSpans = QVarLengthArray<TSpan, 1024>;

// One line of a chart as drawn: its pixel columns (none for a line not drawn) and colour.
struct TLineSpans {
    TSeriesSpans Spans;
    QColor Color;
};
// The lines in the order they are drawn, each over the ones before.
using TChartLineSpans = std::vector<TLineSpans>;

// The pixel columns line passes through within clip, in the order it visits them.
TSeriesSpans SeriesSpans(const QPolygonF& line, const QRect& clip);

// The 32-bit raster image a painter draws on, when what it draws can be written straight
// into the image's pixels: the painter only moves what it draws (no scaling, no clip of its
// own, full opacity). The image's pixels are those the painter itself draws into, so
// nothing is copied. Image is null when the pixels cannot be written.
struct TRasterTarget {
    QImage* Image = nullptr;
    QPoint Offset; // where the painter's point (0, 0) is in the image
    QRegion Clip;  // the part of the image the painter may draw in (device pixels)
};
TRasterTarget RasterTargetOf(QPainter& p);

// Draws spans in color, the way DrawSeriesLine does.
void DrawSpans(QPainter& p, const TSeriesSpans& spans, const QColor& color);

// Draws line in color, one pixel wide, within clip: each pixel column it passes through as
// one stroke from its highest to its lowest point, within a pixel of what a one-pixel pen
// draws. Between two points a steep line covers the rows between its heights at each
// column's edges and a shallow one the row at each column's middle, so a step from one
// column to the next is split between the two at half height.
void DrawSeriesLine(QPainter& p, const QPolygonF& line, const QColor& color, const QRect& clip);
