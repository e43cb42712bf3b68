/*
 * Builds the debug window, moves it beside the main window when the program shows it, and keeps
 * its text pane sized to the window.
 */
#include "Debug.h"

#include <QPlainTextEdit>
#include <QShowEvent>

#include <algorithm>

// With no parent and the window flag, it is a separate top-level window.
TfrmDebug::TfrmDebug(QWidget* mainWindow) : QWidget(nullptr, Qt::Window), FMainWindow(mainWindow) {
    setWindowTitle(QStringLiteral("Debug"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(245, 295);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(15);
    Memo1->setFont(courier);
    Memo1->setGeometry(1, 8, 243, 285);
}

QPoint TfrmDebug::PlaceBeside(const QRect& mainFrame, int debugWidth) {
    // For example, main left 300 and width 245 give 55. Main left 100 puts it at the main window's
    // right edge.
    const int left = mainFrame.left() > debugWidth ? mainFrame.left() - debugWidth
                                                   : mainFrame.left() + mainFrame.width();
    return {left, mainFrame.top() + 10};
}

void TfrmDebug::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows the program asks for move it; shows from the window system leave it in place.
    if (!event->spontaneous())
        FormShow();
}

void TfrmDebug::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmDebug::FormShow() {
    if (FMainWindow)
        move(PlaceBeside(FMainWindow->frameGeometry(), frameGeometry().width()));
}

void TfrmDebug::FormResize() {
    // The pane keeps its place and follows the window's outer size, as designed.
    const QSize outer = frameGeometry().size();
    Memo1->setGeometry(1, 8, std::max(0, outer.width() - 10), std::max(0, outer.height() - 37));
}
