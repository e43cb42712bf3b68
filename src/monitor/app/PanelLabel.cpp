#include "PanelLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>

#include <algorithm>

namespace {
// A sunken panel one pixel wide: QFrame::Panel | QFrame::Sunken with the default widths.
constexpr int PanelLineWidth = 1;
// Texts kept per label; beyond this the one shown longest ago makes room.
constexpr std::size_t MaxTexts = 64;
} // namespace

TPanelLabel::TPanelLabel(QWidget* parent, const QString& text) : QLabel(text, parent) {
    setFrameStyle(QFrame::NoFrame);
    KeepFrameRoom();
}

void TPanelLabel::KeepFrameRoom() {
    setContentsMargins(PanelLineWidth, PanelLineWidth, PanelLineWidth, PanelLineWidth);
    // A framed label without an indent of its own keeps half an 'x' from the frame.
    setIndent(fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2);
}

int TPanelLabel::OneLineHeight() const {
    // The line as a label measures its text, its margins and the room of the frame.
    const int line =
        fontMetrics().boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, QStringLiteral("0")).height();
    const QMargins room = contentsMargins();
    return line + 2 * margin() + room.top() + room.bottom();
}

void TPanelLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        KeepFrameRoom();
    QLabel::changeEvent(event);
}

TPanelLabel::TLook TPanelLabel::CurrentLook() const {
    return {size(), devicePixelRatio(), palette().cacheKey(), style(),
            font(), alignment(),        isEnabled()};
}

QPixmap TPanelLabel::DrawPanel() const {
    const qreal ratio = devicePixelRatio();
    QPixmap panel(size() * ratio);
    panel.setDevicePixelRatio(ratio);
    panel.fill(Qt::transparent);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.frameShape = QFrame::Panel;
    option.state |= QStyle::State_Sunken;
    option.lineWidth = PanelLineWidth;
    option.midLineWidth = 0;
    QPainter p(&panel);
    style()->drawControl(QStyle::CE_ShapedFrame, &option, &p, this);
    return panel;
}

bool TPanelLabel::TextKept() const {
    return autoFillBackground() && textFormat() != Qt::RichText &&
           (textFormat() != Qt::AutoText || !Qt::mightBeRichText(text())) &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) &&
           !wordWrap();
}

QPixmap TPanelLabel::DrawText(const QString& text) const {
    const QRect contents = contentsRect();
    const qreal ratio = devicePixelRatio();
    QPixmap picture(contents.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter p(&picture);
    p.fillRect(QRect(QPoint(0, 0), contents.size()), palette().brush(backgroundRole()));
    p.setFont(font());
    // Where and how a plain label puts its text: its contents less the indent on the
    // sides it is aligned to, in the text's own direction.
    QRect box(QPoint(0, 0), contents.size());
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment align = QStyle::visualAlignment(direction, alignment());
    const int m = indent();
    if (m > 0) {
        if (align & Qt::AlignLeft)
            box.setLeft(box.left() + m);
        if (align & Qt::AlignRight)
            box.setRight(box.right() - m);
        if (align & Qt::AlignTop)
            box.setTop(box.top() + m);
        if (align & Qt::AlignBottom)
            box.setBottom(box.bottom() - m);
    }
    const int flags =
        static_cast<int>(align) |
        (direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&p, box, flags, option.palette, isEnabled(), text, foregroundRole());
    return picture;
}

void TPanelLabel::paintEvent(QPaintEvent* event) {
    const TLook look = CurrentLook();
    if (!(look == FLook) || FPanel.isNull()) {
        FLook = look;
        FPanel = DrawPanel();
        FTexts.clear();
    }
    QPainter p(this);
    p.drawPixmap(0, 0, FPanel);
    if (!TextKept()) {
        p.end();
        QLabel::paintEvent(event);
        return;
    }
    auto text = FTexts.find(this->text());
    if (text == FTexts.end()) {
        // A value that wanders keeps coming back to the ones it had lately: those stay.
        if (FTexts.size() >= MaxTexts)
            FTexts.erase(
                std::min_element(FTexts.begin(), FTexts.end(), [](const auto& a, const auto& b) {
                    return a.second.Shown < b.second.Shown;
                }));
        text = FTexts.emplace(this->text(), TKeptText{DrawText(this->text())}).first;
    }
    text->second.Shown = ++FPaints;
    p.drawPixmap(contentsRect().topLeft(), text->second.Picture);
}
