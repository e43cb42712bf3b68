#pragma once
// Drawing a chart line made of vertical strokes one pixel column apart (see SeriesLine)
// straight into an image's pixels. The raster engine strokes a one-pixel line a pixel at a
// time at a cost of hundreds of instructions per line, which made the two lines most of a
// paint's cost; here a column of the line is one run down a pixel column.
#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRect>

// Draws line in color, one pixel wide, into image within clip (in the image's device-
// independent coordinates, like line). Each pixel column the line passes through becomes
// one span from its highest to its lowest point, within a pixel of what a one-pixel pen
// draws.
void DrawSeriesLine(QImage& image, const QPolygonF& line, const QColor& color, const QRect& clip);
