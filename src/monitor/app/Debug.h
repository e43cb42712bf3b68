#pragma once
// The debug window: a read-only text pane in which the running median shows its working
// while the window is visible. Created hidden at start and only shown or hidden after.
#include <QWidget>

class QPlainTextEdit;

class TfrmDebug : public QWidget {
    Q_OBJECT
public:
    // mainWindow is the window it is placed beside each time it is shown.
    explicit TfrmDebug(QWidget* mainWindow);

    QPlainTextEdit* Memo1 = nullptr;

    // Left of the main window when there is room for the debug window's width there,
    // otherwise at its right edge; 10 pixels below its top. Outer sizes.
    static QPoint PlaceBeside(const QRect& mainFrame, int debugWidth);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormShow();
    void FormResize();

    QWidget* FMainWindow;
};
