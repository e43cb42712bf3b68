/*
 * Runs one level trigger on each new value. Check picks up, follows the extreme and detects the
 * reset. ResetAndRecord clears the read-out alarm and the trigger bit, then writes the event
 * through the host only when the delay timer is no longer enabled.
 */
#include "LevelTrigger.h"

#include "TriggerText.h"

TLevelTrigger::TLevelTrigger(const TLevelTriggerKind& kind, const TMonitorSettings& settings,
                             TTimer& timer, TTriggerHost& host)
    : FKind(kind), FSettings(settings), FTimer(timer), FHost(host) {}

void TLevelTrigger::Reset() {
    FTriggered = false;
    FMaxValue = 0;
}

bool TLevelTrigger::BeyondThreshold(float value, double threshold) const {
    return FKind.Over ? value > threshold : value < threshold;
}

bool TLevelTrigger::BackInside(float value, double threshold, double hysteresis) const {
    return FKind.Over ? value < threshold - hysteresis : value > threshold + hysteresis;
}

void TLevelTrigger::Check(float value) {
    // Threshold and hysteresis are read through member pointers on every call, so a changed
    // setting applies from the next value.
    const double threshold = FSettings.*FKind.Threshold;

    if (!FTriggered && BeyondThreshold(value, threshold)) {
        FTriggered = true;
        FHost.SetReadoutAlarm(FKind.Readout, true);
        FMaxValue = value;
        FTimer.SetEnabled(true);
        FDate = TriggerDateText(FSettings.FUseUTC);
        FPUTime = TriggerTimeText(FSettings.FUseUTC);
        if (FKind.Bit)
            FHost.SetTriggerActive(*FKind.Bit, true);
    }

    if (FTriggered) {
        // The same direction test keeps the extreme: the highest value for over, the lowest for
        // under. For example, an under trigger at 49.8 followed by 49.7 keeps 49.7.
        if (BeyondThreshold(value, FMaxValue))
            FMaxValue = value;
        if (BackInside(value, threshold, FSettings.*FKind.Hysteresis))
            ResetAndRecord(threshold);
    }
}

void TLevelTrigger::ResetAndRecord(double threshold) {
    FTriggered = false;
    // Each level trigger restores the read-out whatever the triggers sharing it are doing.
    FHost.SetReadoutAlarm(FKind.Readout, false);
    if (FKind.Bit)
        FHost.SetTriggerActive(*FKind.Bit, false);
    // A reset while the timer is still enabled records nothing and leaves FDOTime as it was.
    if (FTimer.Enabled())
        return;
    FDOTime = TriggerTimeText(FSettings.FUseUTC);
    FHost.RecordEvent(TRecordFile::Trigger,
                      {FDate, FPUTime, FDOTime, TriggerNumberText(FKind.Picture, FMaxValue), "",
                       FKind.TypePrefix + TriggerNumberText(FKind.Picture, threshold)});
}
