/*
 * Compares TPanelLabel pixel for pixel with a plain QLabel framed as a sunken panel. Looks applies
 * one case's font, text, alignment, size, fill and window colour to either label and grabs the
 * result. The tests then change the text and the colour on both labels and grab again. Further
 * tests check that the panel's one-line height matches the plain label's size hint, and that long
 * runs of changing texts still draw the same as the plain label.
 */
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
    bool Alarm;    // the red face the read-outs take on an alarm
    // With AutoFill off, the window colour set in Looks is not painted.
    bool AutoFill; // a read-out has a background of its own, a status panel has not
};

// What a label looks like on screen.
QImage Looks(QLabel& label, const TCase& c) {
    // Both labels get the same named font, so any pixel difference comes from the drawing alone.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(c.PointSize);
    label.setFont(font);
    label.setText(QString::fromUtf8(c.Text));
    label.setAlignment(c.Alignment);
    label.resize(c.Size);
    label.setAutoFillBackground(c.AutoFill);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window,
                     c.Alarm ? QColor(Qt::red) : QApplication::palette().color(QPalette::Button));
    label.setPalette(palette);
    return label.grab().toImage();
}

} // namespace

TEST(PanelLabelTest, LooksExactlyLikeALabelInASunkenPanel) {
    const TCase cases[] = {
        {"60.001", Qt::AlignCenter, 14, {90, 25}, false, true}, // the frequency read-out
        {"-0.0032", Qt::AlignCenter, 8, {90, 17}, true, true},  // a read-out in alarm
        {"", Qt::AlignCenter, 8, {75, 17}, false, true},
        {"Offline - no data", Qt::AlignLeft | Qt::AlignVCenter, 8, {60, 19}, false, true},
        {"Bad pkts: 0", Qt::AlignLeft | Qt::AlignVCenter, 8, {100, 19}, false, false}, // panel
        {"12:00:01", Qt::AlignRight | Qt::AlignBottom, 8, {70, 30}, false, false},
        {"59.95", Qt::AlignRight | Qt::AlignTop, 8, {70, 30}, false, true},
    };
    for (const TCase& c : cases) {
        QLabel plain;
        plain.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        TPanelLabel panel;
        const QImage expected = Looks(plain, c);
        EXPECT_EQ(Looks(panel, c), expected) << "\"" << c.Text << "\"";
        // Later texts, new and shown before, and a change of face are drawn as well.
        for (const char* later : {"59.987", c.Text, "59.987", "-"}) {
            plain.setText(QString::fromUtf8(later));
            panel.setText(QString::fromUtf8(later));
            EXPECT_EQ(panel.grab().toImage(), plain.grab().toImage())
                << "\"" << c.Text << "\" then \"" << later << "\"";
        }
        for (QLabel* label : {static_cast<QLabel*>(&plain), static_cast<QLabel*>(&panel)}) {
            QPalette palette = label->palette();
            // Each case switches face: alarm cases go grey and the others go red.
            palette.setColor(QPalette::Window, c.Alarm ? QColor(Qt::gray) : QColor(Qt::red));
            label->setPalette(palette);
        }
        EXPECT_EQ(panel.grab().toImage(), plain.grab().toImage()) << "\"" << c.Text << "\"";
    }
}

TEST(PanelLabelTest, OneLineHeightIsWhatAPlainPanelAsksFor) {
    // The equality is checked at three font sizes.
    for (const int pointSize : {6, 8, 14}) {
        QLabel plain(QStringLiteral("Bad pkts: 0"));
        plain.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        TPanelLabel panel;
        for (QLabel* label : {&plain, static_cast<QLabel*>(&panel)})
            label->setFont(QFont(QStringLiteral("Tahoma"), pointSize));
        EXPECT_EQ(panel.OneLineHeight(), plain.sizeHint().height()) << pointSize << " pt";
    }
}

TEST(PanelLabelTest, MoreTextsThanItKeepsAreStillDrawnRight) {
    const TCase c{"", Qt::AlignCenter, 8, {90, 17}, false, true};
    QLabel plain;
    plain.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    TPanelLabel panel;
    Looks(plain, c);
    Looks(panel, c);
    // A value wandering over 100 texts and back.
    for (int i = 0; i < 300; ++i) {
        // Because 37 and 100 share no factor, i * 37 % 100 visits all 100 values in each run of
        // 100. For example, i = 3 gives 11 and the text "59.961". Each text comes up three times.
        const QString text = QString::number(59.95 + (i * 37 % 100) / 1000.0, 'f', 3);
        plain.setText(text);
        panel.setText(text);
        const QImage shown = panel.grab().toImage();
        // Grabbing every 11th step and the last 19 steps keeps the test quick while still checking
        // texts that come back after 100 others.
        if (i % 11 == 0 || i > 280) {
            ASSERT_EQ(shown, plain.grab().toImage()) << i << " \"" << text.toStdString() << "\"";
        }
    }
}
