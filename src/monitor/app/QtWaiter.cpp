#include "QtWaiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

void TQtWaiter::WaitWithMessages(unsigned milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        const qint64 left = static_cast<qint64>(milliseconds) - elapsed.elapsed();
        if (left <= 0 || QCoreApplication::closingDown())
            break;
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ProcessMessages();
}

void TQtWaiter::ProcessMessages() {
    QCoreApplication::processEvents();
}
