/*
 * Sets the application's style by name. "Windows" brings back the style the platform had chosen,
 * with that style's standard palette. Every other name gets Fusion with a palette built from a
 * fixed set of nine colours picked by name, and any name not recognised falls to the last set.
 * PaletteOf spreads those nine colours over the palette roles and derives the bevel shades from
 * the button colour.
 */
#include "StatsStyle.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Nine colours per style, filled in this order by the braced lists in ColoursOf; Hint serves as
// both the placeholder colour and the disabled text colour.
struct TStyleColours {
    QColor Window, Base, AlternateBase, Button, Text, Highlight, HighlightedText, Hint, Link;
};

QPalette PaletteOf(const TStyleColours& c) {
    QPalette p;
    p.setColor(QPalette::Window, c.Window);
    p.setColor(QPalette::WindowText, c.Text);
    p.setColor(QPalette::Base, c.Base);
    p.setColor(QPalette::AlternateBase, c.AlternateBase);
    // Tooltips take the base and text colours, so they match the input fields.
    p.setColor(QPalette::ToolTipBase, c.Base);
    p.setColor(QPalette::ToolTipText, c.Text);
    p.setColor(QPalette::Text, c.Text);
    p.setColor(QPalette::Button, c.Button);
    p.setColor(QPalette::ButtonText, c.Text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, c.Highlight);
    p.setColor(QPalette::HighlightedText, c.HighlightedText);
    p.setColor(QPalette::PlaceholderText, c.Hint);
    p.setColor(QPalette::Link, c.Link);
    // The bevel roles are shades of the button colour: lighter(150) multiplies its HSV value by
    // 1.5 and darker(250) divides it by 2.5, so a button of value 200 gives a Shadow of value 80.
    p.setColor(QPalette::Light, c.Button.lighter(150));
    p.setColor(QPalette::Midlight, c.Button.lighter(120));
    p.setColor(QPalette::Mid, c.Button.darker(130));
    p.setColor(QPalette::Dark, c.Button.darker(160));
    p.setColor(QPalette::Shadow, c.Button.darker(250));
    // Disabled text of all three kinds shares the hint colour.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.Hint);
    return p;
}

// Light palettes tinted in their colour keep dark text; SlateGray and Dark keep light text.
TStyleColours ColoursOf(const QString& name) {
    const QColor dark(0x1a, 0x1a, 0x1a);
    const QColor white(Qt::white);
    if (name == QLatin1String("Windows10 Dark"))
        return {QColor(0x2b, 0x2b, 0x2b),
                QColor(0x1e, 0x1e, 0x1e),
                QColor(0x33, 0x33, 0x33),
                QColor(0x3c, 0x3c, 0x3c),
                QColor(0xf0, 0xf0, 0xf0),
                QColor(0x00, 0x78, 0xd7),
                white,
                QColor(0xa8, 0xa8, 0xa8),
                QColor(0x6c, 0xb4, 0xff)};
    if (name == QLatin1String("Windows10 SlateGray"))
        return {QColor(0x4f, 0x5d, 0x6b),
                QColor(0x3b, 0x46, 0x52),
                QColor(0x45, 0x51, 0x5e),
                QColor(0x5e, 0x6e, 0x7e),
                QColor(0xf2, 0xf5, 0xf8),
                QColor(0xa9, 0xbc, 0xd0),
                dark,
                QColor(0xc3, 0xcd, 0xd7),
                QColor(0xbf, 0xdb, 0xff)};
    if (name == QLatin1String("Windows10 Blue"))
        return {QColor(0xd6, 0xe4, 0xf5),
                QColor(0xf5, 0xf9, 0xfe),
                QColor(0xe8, 0xf0, 0xfa),
                QColor(0xc0, 0xd5, 0xef),
                dark,
                QColor(0x1f, 0x5f, 0xa8),
                white,
                QColor(0x4c, 0x5b, 0x6e),
                QColor(0x0b, 0x4a, 0x9a)};
    if (name == QLatin1String("Windows10 Green"))
        return {QColor(0xd8, 0xee, 0xd8),
                QColor(0xf6, 0xfc, 0xf6),
                QColor(0xe8, 0xf5, 0xe8),
                QColor(0xc0, 0xe0, 0xc0),
                dark,
                QColor(0x2e, 0x7d, 0x32),
                white,
                QColor(0x4a, 0x63, 0x4b),
                QColor(0x1b, 0x5e, 0x20)};
    if (name == QLatin1String("Windows10 Purple"))
        return {QColor(0xe7, 0xdc, 0xf2),
                QColor(0xfb, 0xf7, 0xfe),
                QColor(0xf1, 0xe9, 0xf8),
                QColor(0xd4, 0xc1, 0xe8),
                dark,
                QColor(0x6a, 0x1b, 0x9a),
                white,
                QColor(0x5e, 0x4d, 0x6e),
                QColor(0x5b, 0x17, 0x85)};
    // "Windows10": white and light grey with the blue accent.
    return {white,
            white,
            QColor(0xf5, 0xf5, 0xf5),
            QColor(0xe1, 0xe1, 0xe1),
            QColor(0, 0, 0),
            QColor(0x00, 0x78, 0xd7),
            white,
            QColor(0x6d, 0x6d, 0x6d),
            QColor(0x00, 0x66, 0xcc)};
}

// The style the platform chose, taken once before any style is set.
const QString& PlatformStyleName() {
    // A function-local static is set on the first call only; every later call returns that first
    // name, whatever style has been set since.
    static const QString name = QApplication::style()->name();
    return name;
}

} // namespace

void ApplyStatsStyle(const QString& name) {
    // Read before setStyle below, so the very first call stores the platform's name and not
    // Fusion.
    const QString platform = PlatformStyleName();
    if (name == QLatin1String("Windows")) {
        // Re-created from the stored name, because the style an earlier call set may have been
        // Fusion.
        QApplication::setStyle(QStyleFactory::create(platform));
        QApplication::setPalette(QApplication::style()->standardPalette());
        return;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(PaletteOf(ColoursOf(name)));
}
