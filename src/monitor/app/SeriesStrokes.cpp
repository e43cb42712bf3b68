#include "SeriesStrokes.h"

#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

// The pixel a coordinate falls in; far-off values (a fixed axis far from the data) are
// limited so they stay integers, and a value that is not a number counts as far above.
int PixelOf(double v) {
    constexpr double Far = 1e6;
    return static_cast<int>(std::floor(std::isnan(v) ? -Far : std::clamp(v, -Far, Far)));
}

// The rows one pixel column covers.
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

} // namespace

void DrawSeriesLine(QImage& image, const QPolygonF& line, const QColor& color, const QRect& clip) {
    if (line.isEmpty())
        return;
    // Rows beyond the clip are not drawn: a span is cut there, which draws the same pixels.
    const auto row = [&](double y) {
        return std::clamp(PixelOf(y), clip.top() - 1, clip.bottom() + 1);
    };
    // Within the clip and the image.
    const QRect inside = clip & QRect(QPoint(0, 0), image.deviceIndependentSize().toSize());
    QVarLengthArray<TSpan, 1024> spans;
    const auto keep = [&](TSpan s) {
        s.Top = std::max(s.Top, inside.top());
        s.Bottom = std::min(s.Bottom, inside.bottom());
        if (s.X >= inside.left() && s.X <= inside.right() && s.Top <= s.Bottom)
            spans.append(s);
    };
    TSpan span;
    span.Start(PixelOf(line[0].x()), row(line[0].y()));
    for (qsizetype i = 1; i < line.size(); ++i) {
        const int x = PixelOf(line[i].x());
        const int y = row(line[i].y());
        if (x == span.X) {
            span.Extend(y);
            continue;
        }
        // The line from the last point to this one, a pixel column at a time. A steep line
        // covers the rows between its heights at the column's edges, a shallow one the row
        // at the column's middle; the two end columns get the part between their middle
        // and their edge, so a step to the next column is split between the two at half
        // height.
        const QPointF& a = line[i - 1];
        const QPointF& b = line[i];
        const double slope = (b.y() - a.y()) / (b.x() - a.x());
        const bool steep = std::abs(slope) > 1;
        const auto at = [&](double px) { return row(a.y() + (px - a.x()) * slope); };
        const int ahead = x > span.X ? 1 : 0; // the edge of a column that faces the other end
        if (steep)
            span.Extend(at(span.X + ahead));
        keep(span);
        const int first = std::max(std::min(span.X, x) + 1, clip.left());
        const int last = std::min(std::max(span.X, x) - 1, clip.right());
        for (int c = first; c <= last; ++c) {
            TSpan between;
            if (steep) {
                between.Start(c, at(c));
                between.Extend(at(c + 1));
            } else {
                between.Start(c, at(c + 0.5));
            }
            keep(between);
        }
        span.Start(x, y);
        if (steep)
            span.Extend(at(x + 1 - ahead));
    }
    keep(span);

    const qreal ratio = image.devicePixelRatio();
    const bool direct = ratio == 1 && (image.format() == QImage::Format_RGB32 ||
                                       image.format() == QImage::Format_ARGB32 ||
                                       image.format() == QImage::Format_ARGB32_Premultiplied);
    if (!direct) {
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (const TSpan& s : spans)
            p.drawRect(QRect(s.X, s.Top, 1, s.Bottom - s.Top + 1));
        return;
    }
    const QRgb pixel = color.rgb(); // opaque in every one of the three formats
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    for (const TSpan& s : spans) {
        uchar* at = bits + s.Top * stride + s.X * qsizetype(sizeof(QRgb));
        for (int y = s.Top; y <= s.Bottom; ++y, at += stride)
            *reinterpret_cast<QRgb*>(at) = pixel;
    }
}
