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
    QVarLengthArray<QRect, 1024> spans;
    QVarLengthArray<QLineF, 64> joins;
    const auto keep = [&](const TSpan& s) {
        const QRect r = QRect(s.X, s.Top, 1, s.Bottom - s.Top + 1) & clip;
        if (!r.isEmpty())
            spans.append(r);
    };
    TSpan span;
    span.Start(PixelOf(line[0].x()), row(line[0].y()));
    for (qsizetype i = 1; i < line.size(); ++i) {
        const int x = PixelOf(line[i].x());
        const int y = row(line[i].y());
        if (x == span.X) {
            span.Extend(y);
        } else if (x == span.X + 1) {
            // Half of the step in the old column, the rest in the new one.
            const int from = row(line[i - 1].y());
            const int half = (y - from) / 2;
            span.Extend(from + half);
            keep(span);
            span.Start(x, y);
            if (y != from + half)
                span.Extend(from + half + (y > from ? 1 : -1));
        } else {
            keep(span);
            joins.append(QLineF(line[i - 1], line[i]));
            span.Start(x, y);
        }
    }
    keep(span);

    const qreal ratio = image.devicePixelRatio();
    const bool direct = ratio == 1 && (image.format() == QImage::Format_RGB32 ||
                                       image.format() == QImage::Format_ARGB32 ||
                                       image.format() == QImage::Format_ARGB32_Premultiplied);
    QPainter p;
    if (direct) {
        const QRect inside = clip & image.rect();
        const QRgb pixel = color.rgb(); // opaque in every one of the three formats
        const qsizetype stride = image.bytesPerLine();
        uchar* bits = image.bits();
        for (const QRect& s : spans) {
            const QRect r = s & inside;
            uchar* at = bits + r.top() * stride + r.left() * qsizetype(sizeof(QRgb));
            for (int y = r.top(); y <= r.bottom(); ++y, at += stride)
                *reinterpret_cast<QRgb*>(at) = pixel;
        }
        if (joins.isEmpty())
            return;
        p.begin(&image);
    } else {
        p.begin(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRects(spans.constData(), static_cast<int>(spans.size()));
    }
    p.setClipRect(clip);
    // Without its end pixel: the span of the column it leads to has it, and a square end
    // could reach into the next pixel column.
    p.setPen(QPen(color, 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(joins.constData(), static_cast<int>(joins.size()));
}
