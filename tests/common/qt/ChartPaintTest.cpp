/*
 * Checks that DrawStraightLine and DrawFrame paint exactly the pixels that QPainter's own drawLine
 * and drawRect paint. Each case paints into two fresh images through Drawn, once with the Qt call
 * and once with the function under test, then compares the whole images. A single differing pixel
 * fails the case, and the message names the pen width and coordinates.
 */
#include "ChartPaint.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Both images of a comparison come from this helper. Size, format, white fill and pen are
// therefore the same, and only the draw call differs.
QImage Drawn(const QPen& pen, const std::function<void(QPainter&)>& draw) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(pen);
    draw(p);
    return image;
}

} // namespace

// Covers both directions on each axis, a zero-length line, and a line clipped at both ends of the
// image. The slanted lines must come out exactly as drawLine paints them.
TEST(ChartPaintTest, StraightLinesArePaintedAsTheLinePainterPaintsThem) {
    const QLine lines[] = {
        {2, 5, 30, 5},                    // left to right
        {30, 6, 2, 6},                    // right to left
        {7, 1, 7, 25},                    // down
        {8, 25, 8, 1},                    // up
        {9, 9, 9, 9},                     // a single pixel
        {-5, 3, 50, 3},                   // beyond the image on both ends
        {35, -4, 35, 40}, {1, 1, 20, 14}, // slanted: drawn as a line
    };
    // Width 0 is Qt's cosmetic pen, one pixel wide. Width 3 checks that a wide pen's ends and
    // sides match as well.
    for (const QPen& pen : {QPen(Qt::blue, 1), QPen(Qt::blue, 0), QPen(Qt::blue, 3)}) {
        for (const QLine& line : lines) {
            const QImage expected = Drawn(pen, [&](QPainter& p) { p.drawLine(line); });
            const QImage drawn = Drawn(pen, [&](QPainter& p) { DrawStraightLine(p, line); });
            EXPECT_EQ(drawn, expected)
                << "pen width " << pen.widthF() << ", line " << line.x1() << "," << line.y1()
                << " to " << line.x2() << "," << line.y2();
        }
    }
}

TEST(ChartPaintTest, TheFrameIsTheOutlineOfARectangle) {
    // Includes a 1x1 rectangle and one that starts left of the image and is wider than it, so
    // clipped edges are compared too.
    for (const QRect& rect :
         {QRect(3, 4, 20, 10), QRect(0, 0, 39, 29), QRect(5, 5, 1, 1), QRect(-3, 10, 60, 5)}) {
        const QImage expected = Drawn(QPen(Qt::black, 1), [&](QPainter& p) { p.drawRect(rect); });
        const QImage drawn = Drawn(QPen(Qt::black, 1), [&](QPainter& p) { DrawFrame(p, rect); });
        EXPECT_EQ(drawn, expected)
            << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
    }
}
