#include "ChartPaint.h"

#include <QFontMetrics>
#include <QPainter>

TTextMetrics MetricsOf(const QFont& font) {
    const QFontMetrics fm(font);
    return {fm.height(), [fm](const std::string& text) {
                return fm.horizontalAdvance(QString::fromStdString(text));
            }};
}

void DrawGrid(QPainter& p, const TAxisLayout& axis) {
    if (!axis.GridVisible)
        return;
    for (const TAxisTick& t : axis.Ticks)
        p.drawLine(t.Grid);
}

void DrawAxis(QPainter& p, const TAxisLayout& axis) {
    if (!axis.Visible)
        return;
    for (const TAxisTick& t : axis.Ticks) {
        p.drawLine(t.Mark);
        p.drawText(t.LabelBox, static_cast<int>(axis.LabelAlignment),
                   QString::fromStdString(t.Label));
    }
}
