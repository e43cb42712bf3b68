#include "HeadlessScheduler.h"

#include "ConsoleView.h"
#include "DayProcessor.h"
#include "StatsScheduler.h"
#include "StopSignals.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
constexpr int StopPollMs = 100;
} // namespace

int THeadlessScheduler::Run() {
    InstallStopSignals();
    TConsoleView view;
    TDayProcessor processor(view);
    TStatsScheduler scheduler(processor, view);
    scheduler.StartUp();

    QTimer timer1;
    timer1.setInterval(TStatsScheduler::CheckIntervalMs);
    QObject::connect(&timer1, &QTimer::timeout, [&scheduler] { scheduler.Timer1Timer(); });
    timer1.start();
    // The signal handler only sets a flag. A day is processed within one check, so the
    // event loop sees the flag only between days.
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, [] {
        if (StopRequested())
            QCoreApplication::quit();
    });
    stopPoll.start(StopPollMs);
    if (!StopRequested())
        QCoreApplication::exec();
    view.AddMessage("Ondrix Stats stopped.");
    return 0;
}
