#pragma once
// A label in a sunken panel, as the main window's read-outs and status panels are. Several
// of them change with every reading, and painting them was a good part of the window's
// cost: the style draws the panel as an antialiased path, and the text is laid out afresh
// on each paint. The panel is drawn once for each look (size, palette, style, font); a
// read-out's text, on its own background, once for each text it shows, which the read-outs
// repeat all the time (a frequency hovers over a few dozen values). Both are copied on
// every paint, so the label looks exactly as a plain label in a sunken panel does.
#include <QLabel>
#include <QPixmap>

#include <cstdint>
#include <unordered_map>

class TPanelLabel : public QLabel {
    Q_OBJECT
public:
    explicit TPanelLabel(QWidget* parent = nullptr, const QString& text = {});

    // The height a plain label in a sunken panel asks for to show one line of text.
    int OneLineHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the pictures depend on besides the text.
    struct TLook {
        QSize Size;
        qreal PixelRatio = 0;
        qint64 Palette = 0;
        const QStyle* Style = nullptr;
        QFont Font;
        Qt::Alignment Alignment;
        bool Enabled = false;
        bool operator==(const TLook&) const = default;
    };
    TLook CurrentLook() const;

    // The room the panel's frame takes, and the text's indent next to it, as the label
    // gives them when it draws the frame itself.
    void KeepFrameRoom();
    // The frame as the style draws it, on a transparent pixmap of the label's size.
    QPixmap DrawPanel() const;
    // The text as the label draws it, on the label's background, over the contents rect.
    QPixmap DrawText(const QString& text) const;
    // Only plain text on a background of its own is kept as a picture.
    bool TextKept() const;

    TLook FLook;
    QPixmap FPanel;
    struct TKeptText {
        QPixmap Picture;
        uint64_t Shown = 0; // the paint that last showed it
    };
    std::unordered_map<QString, TKeptText> FTexts;
    uint64_t FPaints = 0;
};
