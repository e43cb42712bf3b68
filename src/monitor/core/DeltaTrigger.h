#pragma once
// The frequency delta trigger: a step in frequency between the mean of the newest samples
// and the mean of an older stretch, with a dead band between them. Picks up when |D| is
// strictly above the threshold, resets when |D| falls strictly below
// |threshold - hysteresis|, and records an event that outlasted tmrDelta1 and whose
// largest dead-band slope magnitude is strictly above the minimum slope.
#include "History.h"
#include "MonitorPorts.h"
#include "MonitorSettings.h"
#include "TriggerHost.h"

#include <string>

class TDeltaTrigger {
public:
    TDeltaTrigger(const TMonitorSettings& settings, const THistory<float>& freq, TTimer& tmrDelta1,
                  TTriggerHost& host);

    // One sample; returns the difference D in Hz whatever the trigger's state.
    float CheckDeltaTrigger();
    // Idle, trackers cleared.
    void Reset();

    bool Triggered() const { return FDeltaTrig1Triggered; }
    float MaxValue() const { return FDeltaTrig1MaxValue; }
    float MaxSlope() const { return FDeltaTrig1MaxSlope; }

private:
    void ResetAndRecord();

    const TMonitorSettings& FSettings;
    const THistory<float>& FFreqLongArray;
    TTimer& FTimer;
    TTriggerHost& FHost;

    bool FDeltaTrig1Triggered = false;
    float FDeltaTrig1MaxValue = 0;
    float FDeltaTrig1MaxSlope = 0;
    std::string FDeltaTrig1Polarity;
    std::string FDeltaTrig1Date;
    std::string FDeltaTrig1Time;
    std::string FDeltaTrig1ResetTime;
};
