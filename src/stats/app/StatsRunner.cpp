#include "StatsRunner.h"

#include <exception>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr int WorkerNiceness = 10;
} // namespace

TStatsRunner::TStatsRunner(QObject* parent) : QObject(parent) {}

TStatsRunner::~TStatsRunner() {
    FStop = true;
    Join();
}

bool TStatsRunner::Start(TJob job) {
    if (Running())
        return false;
    Join(); // the last run's thread, long ended by now
    FStop = false;
    FActive = true;
    FThread = std::thread([this, job = std::move(job)] {
        // Days are read at a lower priority than the window's: on a busy machine the window
        // still gets the processor first whenever it has something to do.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), WorkerNiceness);
        QString error;
        try {
            job(*this);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // Handled on the runner's own thread. The thread is joined later (next start, or
        // when the runner goes), never while the window waits: at low priority on a busy
        // machine its last steps may take a while to be scheduled.
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                FActive = false;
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
