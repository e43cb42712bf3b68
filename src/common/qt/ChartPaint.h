#pragma once
// Drawing what ChartLayout placed, the same way in every chart of both programs.
#include "ChartLayout.h"

#include <QFont>
#include <QLine>
#include <QRect>

class QPainter;

// The layout's view of a font.
TTextMetrics MetricsOf(const QFont& font);

// An axis-parallel line (a grid line, a tick mark) in the painter's pen colour: the same
// pixels as drawLine with a one-pixel pen, but filled a row at a time, where the raster
// engine strokes a line pixel by pixel. Any other line is drawn with drawLine.
void DrawStraightLine(QPainter& p, const QLine& line);
// The pixels a one-pixel pen covers on an axis-parallel line, end points included.
bool IsStraight(const QLine& line);
QRect StraightLinePixels(const QLine& line);

// The outline drawRect gives with a one-pixel pen (right and bottom edges one pixel
// outside rect), drawn with DrawStraightLine.
void DrawFrame(QPainter& p, const QRect& rect);

// The grid lines of an axis whose grid is visible.
void DrawGrid(QPainter& p, const TAxisLayout& axis);

// Marks and labels of one axis, whichever side it is on.
void DrawAxis(QPainter& p, const TAxisLayout& axis);
