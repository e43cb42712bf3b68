#pragma once
// The rate-of-change (VT ROC) trigger: two slopes over the same span, the second one
// displaced towards the newest sample. Picks up when both slopes are strictly beyond the
// threshold in magnitude and their signs are not opposite; resets when
// (threshold - hysteresis) is strictly above |s1| (only the first slope decides); records
// an event whose largest frequency change is at least the minimum delta. No delay timer.
// A sample with strictly opposite slopes leaves the state exactly as it was.
#include "History.h"
#include "MonitorSettings.h"
#include "TriggerHost.h"

#include <string>

class TVtRocTrigger {
public:
    TVtRocTrigger(const TMonitorSettings& settings, const THistory<float>& freq,
                  TTriggerHost& host);

    // One sample; returns the first slope in Hz/s, or 0 when the history is too short
    // for the slope points (the trigger is then frozen).
    float CheckVtRocTrigger();
    // Idle, trackers cleared.
    void Reset();

    bool Triggered() const { return FDfdt1Triggered; }
    float MaxValue() const { return FDfdt1MaxValue; }
    float MaxDelta() const { return FDfdt1MaxDelta; }

private:
    float FrequencyChange() const;
    void ResetAndRecord();

    const TMonitorSettings& FSettings;
    const THistory<float>& FFreqLongArray;
    TTriggerHost& FHost;

    bool FDfdt1Triggered = false;
    float FDfdt1MaxValue = 0;
    float FDfdt1MaxDelta = 0;
    std::string FDfdt1Date;
    std::string FDfdt1Time;
    std::string FDfdt1ResetTime;
};
