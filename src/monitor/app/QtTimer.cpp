/*
 * Wraps a repeating QTimer; each change of state or interval stops it and starts it afresh through
 * Restart.
 */
#include "QtTimer.h"

TQtTimer::TQtTimer(int intervalMs, std::function<void()> onTimer)
    : FOnTimer(std::move(onTimer)), FInterval(intervalMs) {
    FTimer.setSingleShot(false);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        if (FOnTimer)
            FOnTimer();
    });
}

void TQtTimer::SetEnabled(bool enabled) {
    // Re-enabling a running timer returns here, leaving its period undisturbed.
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    Restart();
}

void TQtTimer::SetInterval(int ms) {
    if (ms == FInterval)
        return;
    FInterval = ms;
    Restart();
}

void TQtTimer::Restart() {
    FTimer.stop();
    if (FEnabled && FInterval > 0)
        FTimer.start(FInterval);
}
