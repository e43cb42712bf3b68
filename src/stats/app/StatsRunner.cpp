#include "StatsRunner.h"

#include <exception>

TStatsRunner::TStatsRunner(QObject* parent) : QObject(parent) {}

TStatsRunner::~TStatsRunner() {
    FStop = true;
    Join();
}

bool TStatsRunner::Start(TJob job) {
    if (Running())
        return false;
    FStop = false;
    FThread = std::thread([this, job = std::move(job)] {
        QString error;
        try {
            job(*this);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // Handled on the runner's own thread, where the thread is joined first.
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                Join();
                emit Finished(error);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void TStatsRunner::DayStarting(int k, int count, TDateTime day) {
    // Emitted from the run's thread: receivers on the window's thread get it queued.
    emit DayBegins(k, count, day);
}

void TStatsRunner::Join() {
    if (FThread.joinable())
        FThread.join();
}
