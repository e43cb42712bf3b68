#pragma once
// Drawing what ChartLayout placed, the same way in every chart of both programs.
#include "ChartLayout.h"

#include <QFont>

class QPainter;

// The layout's view of a font.
TTextMetrics MetricsOf(const QFont& font);

// The grid lines of an axis whose grid is visible.
void DrawGrid(QPainter& p, const TAxisLayout& axis);

// Marks and labels of one axis, whichever side it is on.
void DrawAxis(QPainter& p, const TAxisLayout& axis);
