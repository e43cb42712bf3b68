#pragma once
// The voltage change triggers, delta (difference of two averaging windows) and step
// (difference of two consecutive samples). A threshold of 0 or less switches the trigger
// off: its caller then skips it, so an active trigger stays active. Picks up when |d| is
// at or above the threshold, resets when (threshold - hysteresis) is strictly above |d|,
// tracks the largest-magnitude d and clears it at every reset. The volts read-out turns
// back only when no other voltage trigger is active. Field names follow the trigger they
// serve: FVoltDeltaPolarity is FVoltDelta's FPolarity, FVoltStepResetTime is FVoltStep's
// FResetTime, and so on.
#include "MonitorPorts.h"
#include "MonitorSettings.h"
#include "TriggerHost.h"

#include <string>

struct TVoltChangeKind {
    float TMonitorSettings::*Threshold = nullptr;
    float TMonitorSettings::*Hysteresis = nullptr;
    const char* PlusText = "";  // "VDelta+" / "Step+"
    const char* MinusText = ""; // "VDelta-" / "Step-"
};

class TVoltChangeTrigger {
public:
    TVoltChangeTrigger(const TVoltChangeKind& kind, const TMonitorSettings& settings, TTimer& timer,
                       TTriggerHost& host);

    // One sample with its measure d in volts; the caller checks that the trigger is on.
    void Check(float d);
    // Idle, tracker cleared.
    void Reset();

    bool Triggered() const { return FTriggered; }
    float MaxValue() const { return FMaxValue; }

private:
    void ResetAndRecord();

    TVoltChangeKind FKind;
    const TMonitorSettings& FSettings;
    TTimer& FTimer;
    TTriggerHost& FHost;

    bool FTriggered = false;
    float FMaxValue = 0;
    std::string FPolarity;
    std::string FDate;
    std::string FTime;
    std::string FResetTime;
};
