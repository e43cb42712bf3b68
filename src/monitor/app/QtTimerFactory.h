#pragma once
// TTimer on QTimer, with the behaviour the core relies on: enabling an enabled timer does
// not restart it, a new interval restarts a running timer, an interval of 0 or less never
// fires (a zero QTimer would fire on every pass of the event loop).
#include "MonitorPorts.h"

class TQtTimerFactory : public TTimerFactory {
public:
    std::unique_ptr<TTimer> CreateTimer(int intervalMs, std::function<void()> onTimer) override;
};
