#pragma once
// One QTimer-backed TTimer; see TQtTimerFactory for the rules.
#include "MonitorPorts.h"

#include <QTimer>

class TQtTimer : public TTimer {
public:
    TQtTimer(int intervalMs, std::function<void()> onTimer);

    bool Enabled() const override { return FEnabled; }
    void SetEnabled(bool enabled) override;
    int Interval() const override { return FInterval; }
    void SetInterval(int ms) override;

private:
    // Runs the QTimer exactly when enabled with a positive interval.
    void Restart();

    QTimer FTimer;
    std::function<void()> FOnTimer;
    bool FEnabled = false;
    int FInterval;
};
