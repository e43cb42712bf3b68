#include "PanelLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// A sunken panel one pixel wide: QFrame::Panel | QFrame::Sunken with the default widths.
constexpr int PanelLineWidth = 1;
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

void TPanelLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        KeepFrameRoom();
    QLabel::changeEvent(event);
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

void TPanelLabel::paintEvent(QPaintEvent* event) {
    const QSize pixels = size() * devicePixelRatio();
    if (FPanel.size() != pixels || FPanel.devicePixelRatio() != devicePixelRatio() ||
        FPanelPalette != palette().cacheKey() || FPanelStyle != style()) {
        FPanel = DrawPanel();
        FPanelPalette = palette().cacheKey();
        FPanelStyle = style();
    }
    {
        QPainter p(this);
        p.drawPixmap(0, 0, FPanel);
    }
    QLabel::paintEvent(event);
}
