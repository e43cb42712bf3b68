/*
 * Caches each label's shaped static text and pixel advance for one font. Get fills the cache on
 * demand, Metrics gives the layout the height and a width function over it, and Draw places a
 * cached label.
 */
#include "ChartLabels.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
// Automatic axes can show ever new values over months: beyond this many labels the cache
// starts afresh.
constexpr std::size_t MaxLabels = 512;
} // namespace

const TChartLabels::TLabel& TChartLabels::Get(const QFont& font, const std::string& text) {
    // The cache is emptied for a new font, on the first call, or when it is full. The height is
    // measured again only for a new font.
    if (FHeight == 0 || font != FFont || FLabels.size() >= MaxLabels) {
        if (FHeight == 0 || font != FFont) {
            FFont = font;
            FHeight = QFontMetrics(font).height();
        }
        FLabels.clear();
    }
    auto [it, added] = FLabels.try_emplace(text);
    if (added) {
        const QString s = QString::fromStdString(text);
        it->second.Text.setText(s);
        it->second.Text.setTextFormat(Qt::PlainText);
        it->second.Text.prepare(QTransform(), font);
        it->second.Advance = QFontMetrics(font).horizontalAdvance(s);
    }
    return it->second;
}

TTextMetrics TChartLabels::Metrics(const QFont& font) {
    Get(font, "0"); // settles the font and its height
    return {FHeight, [this, font](const std::string& text) { return Get(font, text).Advance; }};
}

void TChartLabels::Draw(QPainter& painter, const QFont& font, const QRect& box,
                        Qt::Alignment alignment, const std::string& text) {
    // Used at once, because a later Get may clear the cache and free this entry.
    const TLabel& label = Get(font, text);
    int x = box.left();
    // For example, a box 100 wide and an advance of 30, centred, give x = left + 35.
    if (alignment & Qt::AlignRight)
        x = box.left() + box.width() - label.Advance;
    else if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - label.Advance) / 2;
    int y = box.top();
    if (alignment & Qt::AlignVCenter)
        y = box.top() + (box.height() - FHeight) / 2;
    painter.drawStaticText(x, y, label.Text);
}
