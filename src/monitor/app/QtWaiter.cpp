#include "QtWaiter.h"

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

void TQtWaiter::WaitWithMessages(unsigned milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        const qint64 left = static_cast<qint64>(milliseconds) - elapsed.elapsed();
        if (left <= 0 || QCoreApplication::closingDown() || StopRequested())
            break;
        // In slices, so that a stop request (set by a signal handler, which cannot wake
        // the loop) ends even the longest wait promptly.
        const qint64 slice = std::min<qint64>(left, StopCheckMs);
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(slice), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ProcessMessages();
}

void TQtWaiter::ProcessMessages() {
    QCoreApplication::processEvents();
}
