#include "PanelLabel.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

struct TCase {
    const char* Text;
    Qt::Alignment Alignment;
    int PointSize;
    QSize Size;
    bool Alarm; // the red face the read-outs take on an alarm
};

// What a label looks like on screen.
QImage Looks(QLabel& label, const TCase& c) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(c.PointSize);
    label.setFont(font);
    label.setText(QString::fromUtf8(c.Text));
    label.setAlignment(c.Alignment);
    label.resize(c.Size);
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window,
                     c.Alarm ? QColor(Qt::red) : QApplication::palette().color(QPalette::Button));
    label.setPalette(palette);
    return label.grab().toImage();
}

} // namespace

TEST(PanelLabelTest, LooksExactlyLikeALabelInASunkenPanel) {
    const TCase cases[] = {
        {"60.001", Qt::AlignCenter, 14, {90, 25}, false}, // the frequency read-out
        {"-0.0032", Qt::AlignCenter, 8, {90, 17}, true},  // a read-out in alarm
        {"Bad pkts: 0", Qt::AlignLeft | Qt::AlignVCenter, 8, {100, 19}, false}, // a panel
        {"", Qt::AlignCenter, 8, {75, 17}, false},
        {"Offline - no data", Qt::AlignLeft | Qt::AlignVCenter, 8, {60, 19}, false}, // clipped
    };
    for (const TCase& c : cases) {
        QLabel plain;
        plain.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        TPanelLabel panel;
        const QImage expected = Looks(plain, c);
        EXPECT_EQ(Looks(panel, c), expected) << "\"" << c.Text << "\"";
        // A later change of text or face is drawn too, the panel kept.
        plain.setText(QStringLiteral("59.987"));
        panel.setText(QStringLiteral("59.987"));
        EXPECT_EQ(panel.grab().toImage(), plain.grab().toImage()) << "\"" << c.Text << "\"";
    }
}
