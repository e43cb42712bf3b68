#pragma once
// A threshold trigger with hysteresis on the newest value: over- and under-frequency,
// over- and under-voltage. Over picks up strictly above the threshold and resets strictly
// below threshold - hysteresis; under is the mirror image. The extreme value (highest for
// over, lowest for under) is seeded at pick-up and not cleared at reset. An event is
// recorded when its delay timer ran out before the reset; the drop-out time is stored
// only then. Field names follow the trigger they serve: FOverTriggered is FOver's
// FTriggered, FVoltUnderDOTime is FVoltUnder's FDOTime, and so on.
#include "ActiveTriggers.h"
#include "MonitorPorts.h"
#include "MonitorSettings.h"
#include "TriggerHost.h"

#include <optional>
#include <string>

struct TLevelTriggerKind {
    bool Over = true; // false: under
    float TMonitorSettings::*Threshold = nullptr;
    float TMonitorSettings::*Hysteresis = nullptr;
    TReadout Readout = TReadout::Freq;
    std::optional<TTriggerBit> Bit; // frequency triggers only
    const char* Picture = "0.000";  // extreme value and threshold in the record
    const char* TypePrefix = "";    // "Over ", "Volt Under ", ...
};

class TLevelTrigger {
public:
    TLevelTrigger(const TLevelTriggerKind& kind, const TMonitorSettings& settings, TTimer& timer,
                  TTriggerHost& host);

    void Check(float value);
    // Idle, extreme value 0.
    void Reset();

    bool Triggered() const { return FTriggered; }
    float MaxValue() const { return FMaxValue; }

private:
    bool BeyondThreshold(float value, double threshold) const;
    bool BackInside(float value, double threshold, double hysteresis) const;
    void ResetAndRecord(double threshold);

    TLevelTriggerKind FKind;
    const TMonitorSettings& FSettings;
    TTimer& FTimer;
    TTriggerHost& FHost;

    bool FTriggered = false;
    float FMaxValue = 0; // the lowest value for an under trigger
    std::string FDate;
    std::string FPUTime;
    std::string FDOTime;
};
