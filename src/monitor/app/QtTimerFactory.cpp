/*
 * Hands out a new QTimer-backed timer for each call, owned by the caller.
 */
#include "QtTimerFactory.h"

#include "QtTimer.h"

std::unique_ptr<TTimer> TQtTimerFactory::CreateTimer(int intervalMs,
                                                     std::function<void()> onTimer) {
    return std::make_unique<TQtTimer>(intervalMs, std::move(onTimer));
}
