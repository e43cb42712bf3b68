#pragma once
// Runs a manual day or range off the window's thread, so the window repaints and answers
// while days are read. One run at a time; a stop asked for ends a range between two days.
// The thread is joined at the next start, and at the latest when the runner goes (after
// asking the run to stop), so nothing outlives the window.
#include "RangeControl.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class TStatsRunner : public QObject, private TRangeControl {
    Q_OBJECT
public:
    using TJob = std::function<void(TRangeControl&)>;

    explicit TStatsRunner(QObject* parent = nullptr);
    ~TStatsRunner() override;

    // Starts job on a thread of its own; false, and nothing started, while a run is going
    // on. An exception that ends the job is handed to Finished as its text.
    bool Start(TJob job);
    // Asks the run to end after the day in progress.
    void RequestStop() { FStop = true; }
    // From Start until Finished has been emitted on the runner's thread.
    bool Running() const { return FActive; }
    bool StopRequested() const { return FStop; }

signals:
    // On the runner's thread, before day k (1-based) of count.
    void DayBegins(int k, int count, double day);
    // On the runner's thread, once the run's thread has ended; error is "" unless an
    // exception ended the run.
    void Finished(const QString& error);

private:
    void DayStarting(int k, int count, TDateTime day) override;
    bool StopWanted() override { return FStop; }
    void Join();

    std::thread FThread;
    std::atomic<bool> FStop{false};
    bool FActive = false; // on the runner's thread only
};
