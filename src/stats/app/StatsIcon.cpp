/*
 * Builds one icon from three square pixmaps of 16, 32 and 64 pixels, each a filled rounded square
 * with three white bars, drawn on a transparent ground so the platform can pick the size it shows.
 */
#include "StatsIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon StatsIcon() {
    QIcon icon;
    for (const int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0xa8));
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 8.0, size / 8.0);
        // Three bars of a histogram.
        p.setBrush(Qt::white);
        const double bar = size / 5.0;
        const double heights[3] = {0.35, 0.7, 0.5};
        for (int i = 0; i < 3; ++i) {
            const double h = heights[i] * size * 0.8;
            // Bars are a fifth of the size wide and stand on a line at 88% of the height; at 64
            // pixels they start at x 7.68, 24.96 and 42.24.
            p.drawRect(QRectF(bar * (0.6 + 1.35 * i), size * 0.88 - h, bar, h));
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
