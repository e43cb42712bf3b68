#include "FrameLimiter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

TFrameLimiter::TFrameLimiter(QWidget* window, int minIntervalMs)
    : QObject(window), FWindow(window), FMinIntervalMs(minIntervalMs), FHeld(new QTimer(this)) {
    FHeld->setSingleShot(true);
    // A coarse timer may end up to 5 % late; the frame it holds would be that much later.
    FHeld->setTimerType(Qt::PreciseTimer);
    connect(FHeld, &QTimer::timeout, this, &TFrameLimiter::PaintHeldFrame);
    window->installEventFilter(this);
}

bool TFrameLimiter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FWindow || event->type() != QEvent::UpdateRequest)
        return QObject::eventFilter(watched, event);
    if (FSinceFrame.isValid()) {
        const qint64 since = FSinceFrame.elapsed();
        if (since < FMinIntervalMs) {
            // The widgets stay marked for painting; the held frame paints them all.
            ++FDeferrals;
            if (!FHeld->isActive())
                FHeld->start(static_cast<int>(FMinIntervalMs - since));
            return true;
        }
    }
    FHeld->stop();
    FSinceFrame.start();
    return false;
}

void TFrameLimiter::PaintHeldFrame() {
    QCoreApplication::postEvent(FWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}
