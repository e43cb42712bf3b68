#pragma once
// Drawing a chart line made of vertical strokes one pixel column apart (see SeriesLine) as
// one run of pixels per pixel column. The raster engine draws a polyline of many short
// segments, and each filled rectangle, at a cost of hundreds of instructions, which made
// the two lines most of a paint's cost; the runs go straight into the pixels of the image
// the painter draws on where it can, which costs a few instructions a pixel.
#include <QColor>
#include <QPolygonF>
#include <QRect>

class QPainter;

// Draws line in color, one pixel wide, within clip: each pixel column it passes through as
// one stroke from its highest to its lowest point, within a pixel of what a one-pixel pen
// draws. Between two points a steep line covers the rows between its heights at each
// column's edges and a shallow one the row at each column's middle, so a step from one
// column to the next is split between the two at half height.
void DrawSeriesLine(QPainter& p, const QPolygonF& line, const QColor& color, const QRect& clip);
