/*
 * Owns a simulated run's clock, timers and waiter; the waiter keeps the default sample period
 * until FollowSettings.
 */
#include "SimulatedTime.h"

TSimulatedTime::TSimulatedTime(TDateTime startUtc)
    : FClock(startUtc),
      FWaiter(FClock, FTimers, TMonitorSettings{}.SamplePeriodSeconds() * 1000.0) {
    SetClock(&FClock);
}

TSimulatedTime::~TSimulatedTime() {
    SetClock(nullptr);
}

void TSimulatedTime::FollowSettings(const TMonitorSettings& settings) {
    FWaiter.SetSamplePeriodMs(settings.SamplePeriodSeconds() * 1000.0);
}
