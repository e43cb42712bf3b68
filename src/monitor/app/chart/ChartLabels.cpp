#include "ChartLabels.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

namespace {
// Automatic axes can show ever new values over months: beyond this many labels the cache
// starts afresh.
constexpr std::size_t MaxLabels = 512;
} // namespace

TChartLabels::TLabel& TChartLabels::Get(const QFont& font, const std::string& text) {
    if (FHeight == 0 || font != FFont || FLabels.size() >= MaxLabels) {
        if (FHeight == 0 || font != FFont) {
            FFont = font;
            const QFontMetrics fm(font);
            FHeight = fm.height();
            FAscent = fm.ascent();
        }
        FLabels.clear();
    }
    auto [it, added] = FLabels.try_emplace(text);
    if (added) {
        it->second.Text = QString::fromStdString(text);
        it->second.Advance = QFontMetrics(font).horizontalAdvance(it->second.Text);
    }
    return it->second;
}

const QImage& TChartLabels::ImageOf(TLabel& label, const QColor& colour, qreal pixelRatio) {
    if (colour != FColour || pixelRatio != FPixelRatio) {
        FColour = colour;
        FPixelRatio = pixelRatio;
        for (auto& [text, l] : FLabels)
            l.Image = QImage();
    }
    if (label.Image.isNull() && label.Advance > 0) {
        // As wide as the text advances: glyphs of digits and separators do not reach
        // beyond it, and the label's box is at least that wide.
        label.Image =
            QImage(QSize(label.Advance, FHeight) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        label.Image.setDevicePixelRatio(pixelRatio);
        label.Image.fill(Qt::transparent);
        QPainter p(&label.Image);
        p.setFont(FFont);
        p.setPen(colour);
        p.drawText(0, FAscent, label.Text);
    }
    return label.Image;
}

TTextMetrics TChartLabels::Metrics(const QFont& font) {
    Get(font, "0"); // settles the font and its height
    return {FHeight, [this, font](const std::string& text) { return Get(font, text).Advance; }};
}

void TChartLabels::Draw(QPainter& painter, const QFont& font, const QRect& box,
                        Qt::Alignment alignment, const std::string& text) {
    TLabel& label = Get(font, text);
    int x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.left() + box.width() - label.Advance;
    else if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - label.Advance) / 2;
    int y = box.top();
    if (alignment & Qt::AlignVCenter)
        y = box.top() + (box.height() - FHeight) / 2;
    const QImage& image =
        ImageOf(label, painter.pen().color(), painter.device()->devicePixelRatio());
    if (!image.isNull())
        painter.drawImage(QPoint(x, y), image);
}
