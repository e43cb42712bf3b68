#include "SeriesStrokes.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The pixel a coordinate falls in; far-off values (a fixed axis far from the data) are
// limited so they stay integers, and a value that is not a number counts as far above.
int PixelOf(double v) {
    constexpr double Far = 1e6;
    v = std::isnan(v) ? -Far : std::clamp(v, -Far, Far);
    // Rounded down without a call to floor, which the baseline instruction set lacks and
    // which ran for every point of both lines.
    const int truncated = static_cast<int>(v);
    return truncated - (v < truncated ? 1 : 0);
}

} // namespace

TSeriesSpans SeriesSpans(const QPolygonF& line, const QRect& clip) {
    TSeriesSpans spans;
    if (line.isEmpty())
        return spans;
    // Rows beyond the clip are not drawn: a span is cut there, which draws the same pixels.
    const auto row = [&](double y) {
        return std::clamp(PixelOf(y), clip.top() - 1, clip.bottom() + 1);
    };
    const auto keep = [&](TSpan s) {
        s.Top = std::max(s.Top, clip.top());
        s.Bottom = std::min(s.Bottom, clip.bottom());
        if (s.X >= clip.left() && s.X <= clip.right() && s.Top <= s.Bottom)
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
        // The line from the last point to this one, a pixel column at a time; the two end
        // columns get the part between their middle and their edge.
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
    return spans;
}

TRasterTarget RasterTargetOf(QPainter& p) {
    TRasterTarget target;
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || p.hasClipping() || p.opacity() != 1 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver ||
        p.deviceTransform().type() > QTransform::TxTranslate)
        return target;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return target;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
        return target;
    target.Image = image;
    target.Clip = engine->systemClip();
    if (target.Clip.isEmpty())
        target.Clip = image->rect();
    target.Offset = p.deviceTransform().map(QPoint(0, 0));
    return target;
}

void DrawSpans(QPainter& p, const TSeriesSpans& spans, const QColor& color) {
    const TRasterTarget target = color.alpha() == 255 ? RasterTargetOf(p) : TRasterTarget();
    // Only within a clip of one rectangle: the spans are cut to it.
    if (QImage* image = target.Clip.rectCount() == 1 ? target.Image : nullptr) {
        const QPoint offset = target.Offset;
        const QRect clip = (target.Clip.boundingRect() & image->rect()).translated(-offset);
        const QRgb pixel = color.rgb();
        const qsizetype stride = image->bytesPerLine();
        // Not bits(): that would copy pixels another image shares, away from the painter.
        uchar* bits = const_cast<uchar*>(image->constBits());
        for (const TSpan& s : spans) {
            if (s.X < clip.left() || s.X > clip.right())
                continue;
            const int top = std::max(s.Top, clip.top());
            const int bottom = std::min(s.Bottom, clip.bottom());
            uchar* at =
                bits + (top + offset.y()) * stride + (s.X + offset.x()) * qsizetype(sizeof(QRgb));
            for (int y = top; y <= bottom; ++y, at += stride)
                *reinterpret_cast<QRgb*>(at) = pixel;
        }
        return;
    }
    QVarLengthArray<QRect, 1024> rects;
    for (const TSpan& s : spans)
        rects.append(QRect(s.X, s.Top, 1, s.Bottom - s.Top + 1));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRects(rects.constData(), static_cast<int>(rects.size()));
    p.restore();
}

void DrawSeriesLine(QPainter& p, const QPolygonF& line, const QColor& color, const QRect& clip) {
    DrawSpans(p, SeriesSpans(line, clip), color);
}
