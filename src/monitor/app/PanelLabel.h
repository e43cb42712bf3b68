#pragma once
// A label in a sunken panel, as the main window's read-outs and status panels are. Several
// of them change with every reading; the style draws the panel as an antialiased path,
// which cost more than the text. The panel is drawn once for each size, palette and style
// and copied on every paint; the text is laid out and drawn by the label as usual.
#include <QLabel>
#include <QPixmap>

class TPanelLabel : public QLabel {
    Q_OBJECT
public:
    explicit TPanelLabel(QWidget* parent = nullptr, const QString& text = {});

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The room the panel's frame takes, and the text's indent next to it, as the label
    // gives them when it draws the frame itself.
    void KeepFrameRoom();
    // The frame as the style draws it, on a transparent pixmap of the label's size.
    QPixmap DrawPanel() const;

    QPixmap FPanel;
    qint64 FPanelPalette = 0;
    const QStyle* FPanelStyle = nullptr;
};
