/*
 * Tracks the voltage delta or step trigger: Check picks up, follows the largest magnitude and
 * resets with hysteresis. On reset, ResetAndRecord records the event only when the delay timer has
 * already stopped.
 */
#include "VoltChangeTrigger.h"

#include "TriggerText.h"

#include <cmath>

TVoltChangeTrigger::TVoltChangeTrigger(const TVoltChangeKind& kind,
                                       const TMonitorSettings& settings, TTimer& timer,
                                       TTriggerHost& host)
    : FKind(kind), FSettings(settings), FTimer(timer), FHost(host) {}

void TVoltChangeTrigger::Reset() {
    FTriggered = false;
    FMaxValue = 0;
}

void TVoltChangeTrigger::Check(float d) {
    // The member pointer in FKind picks which setting applies, so one class serves both delta and
    // step.
    const double threshold = FSettings.*FKind.Threshold;

    if (!FTriggered && std::fabs(d) >= threshold) {
        FTriggered = true;
        FHost.SetReadoutAlarm(TReadout::Volts, true);
        FTimer.SetEnabled(true);
        FDate = TriggerDateText(FSettings.FUseUTC);
        FTime = TriggerTimeText(FSettings.FUseUTC);
        // The pick-up sample seeds the tracker, and the block below then runs on that same sample.
        FMaxValue = d;
        FPolarity = d > 0 ? FKind.PlusText : FKind.MinusText;
    }

    // Example: threshold 5 and hysteresis 1 give a pick-up at |d| ≥ 5 and a reset once |d| < 4.
    if (FTriggered) {
        if (std::fabs(d) > std::fabs(FMaxValue))
            FMaxValue = d;
        // The bound keeps its sign: a hysteresis above the threshold never resets.
        if (threshold - FSettings.*FKind.Hysteresis > std::fabs(d))
            ResetAndRecord();
    }
}

void TVoltChangeTrigger::ResetAndRecord() {
    FResetTime = TriggerTimeText(FSettings.FUseUTC);
    FTriggered = false;
    // FTriggered is cleared first, so this trigger no longer counts itself as active.
    if (!FHost.AnyVoltageTriggerActive())
        FHost.SetReadoutAlarm(TReadout::Volts, false);
    // While the delay timer is still enabled, the reset records nothing.
    if (!FTimer.Enabled()) {
        FHost.RecordEvent(
            TRecordFile::VoltChange,
            {FDate, FTime, FResetTime, TriggerNumberText("0.00", FMaxValue), "", FPolarity});
    }
    FMaxValue = 0;
}
