#include "WindowFrame.h"

#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// After bounds are set, how often and how long the frame is checked against them: a
// window manager frames (and may move) the window some time after it is mapped, later on a
// busy machine. Once framed where wanted, the window is watched a little longer.
constexpr int SettleIntervalMs = 50;
constexpr int SettleTicks = 200;
constexpr int StableTicks = 10;
constexpr int MaxFrameCorrections = 3;

} // namespace

TWindowFrame::TWindowFrame(QWidget* window, QSize minimum)
    : QObject(window), FWindow(window), FMinimum(minimum), FSettle(new QTimer(this)) {
    FSettle->setInterval(SettleIntervalMs);
    connect(FSettle, &QTimer::timeout, this, &TWindowFrame::Settle);
}

QMargins TWindowFrame::Margins() const {
    // The window's own figures: QWidget keeps a copy that can miss a frame the window
    // manager added after the window was mapped.
    const QWindow* window = FWindow->windowHandle();
    return window ? window->frameMargins() : QMargins();
}

QRect TWindowFrame::Outer() const {
    return FWindow->geometry().marginsAdded(Margins());
}

QRect TWindowFrame::Stored() const {
    const QRect frame = Outer();
    if ((frame.width() < FMinimum.width() || frame.height() < FMinimum.height()) && FLast.isValid())
        return FLast;
    return frame;
}

void TWindowFrame::ApplyMinimumSize() {
    // The minimum is an outer size, Qt's is the client area's.
    const QMargins m = Margins();
    const QSize minimum(FMinimum.width() - m.left() - m.right(),
                        FMinimum.height() - m.top() - m.bottom());
    if (FWindow->minimumSize() != minimum)
        FWindow->setMinimumSize(minimum);
}

void TWindowFrame::Place(const QRect& stored) {
    const QRect atLeastMinimum(stored.topLeft(), stored.size().expandedTo(FMinimum));
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    FWanted =
        KeepOnScreens(atLeastMinimum, screens, primary ? primary->availableGeometry() : QRect());
    ApplyWanted();
    FSettleTicks = 0;
    FStableTicks = 0;
    FCorrections = 0;
    FSettle->start();
}

void TWindowFrame::ApplyWanted() {
    // Placed by its client area, which is exact whatever the window manager does with a
    // frame position; before the window is framed the two are the same.
    ApplyMinimumSize();
    FWindow->setGeometry(FWanted.marginsRemoved(Margins()));
}

void TWindowFrame::Settle() {
    if (++FSettleTicks > SettleTicks || FStableTicks >= StableTicks) {
        FSettle->stop();
        return;
    }
    if (!FWindow->isVisible() || FWindow->isMaximized() || FWindow->isMinimized())
        return;
    if (Outer() == FWanted) {
        // Without a frame there may yet be a window manager to come.
        if (!Margins().isNull())
            ++FStableTicks;
        return;
    }
    FStableTicks = 0;
    if (FCorrections >= MaxFrameCorrections) {
        FSettle->stop(); // a window manager that places windows itself has the last word
        return;
    }
    ++FCorrections;
    ApplyWanted();
}

void TWindowFrame::Remember() {
    const QRect frame = Outer();
    if (FWindow->isVisible() && frame.width() >= FMinimum.width() &&
        frame.height() >= FMinimum.height())
        FLast = frame;
}
