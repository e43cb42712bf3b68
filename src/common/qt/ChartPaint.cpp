/*
 * Turns a QFont into the layout's text metrics and draws the frame, grid lines, tick marks and
 * labels a TChartLayout placed. Each axis-parallel line goes through DrawStraightLine, which fills
 * a rectangle instead of stroking when that gives the same pixels.
 */
#include "ChartPaint.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TTextMetrics MetricsOf(const QFont& font) {
    const QFontMetrics fm(font);
    // The lambda holds its own copy of fm, so Width stays usable after MetricsOf returns.
    return {fm.height(), [fm](const std::string& text) {
                return fm.horizontalAdvance(QString::fromStdString(text));
            }};
}

void DrawStraightLine(QPainter& p, const QLine& line) {
    const QPen& pen = p.pen();
    // Filling matches stroking only for a solid pen of width 1 or 0 without antialiasing; dashed,
    // thicker or smoothed lines keep drawLine.
    const bool onePixel = pen.style() == Qt::SolidLine && pen.widthF() <= 1 &&
                          !p.testRenderHint(QPainter::Antialiasing);
    if (!onePixel || !IsStraight(line)) {
        p.drawLine(line);
        return;
    }
    p.fillRect(StraightLinePixels(line), pen.color());
}

bool IsStraight(const QLine& line) {
    return line.x1() == line.x2() || line.y1() == line.y2();
}

QRect StraightLinePixels(const QLine& line) {
    // Min and max order the corners whichever way the line runs, and QRect includes both points:
    // QLine(5,3,5,9) gives a 1x7 rectangle.
    return QRect(QPoint(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                 QPoint(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2())));
}

void DrawFrame(QPainter& p, const QRect& rect) {
    // This is left plus width, one past rect.right(): left 10 and width 100 give 110.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    DrawStraightLine(p, QLine(rect.left(), rect.top(), right, rect.top()));
    DrawStraightLine(p, QLine(rect.left(), bottom, right, bottom));
    DrawStraightLine(p, QLine(rect.left(), rect.top(), rect.left(), bottom));
    DrawStraightLine(p, QLine(right, rect.top(), right, bottom));
}

void DrawGrid(QPainter& p, const TAxisLayout& axis) {
    if (!axis.GridVisible)
        return;
    for (const TAxisTick& t : axis.Ticks)
        DrawStraightLine(p, t.Grid);
}

void DrawAxis(QPainter& p, const TAxisLayout& axis) {
    if (!axis.Visible)
        return;
    for (const TAxisTick& t : axis.Ticks) {
        DrawStraightLine(p, t.Mark);
        p.drawText(t.LabelBox, static_cast<int>(axis.LabelAlignment),
                   QString::fromStdString(t.Label));
    }
}
