/*
 * Runs the delta trigger once per sample: it works out D from the clamped windows over the
 * frequency history, picks up on |D| above the threshold, keeps the largest |D| and dead-band
 * slope while picked up, and resets through ResetAndRecord. The host gets the alarm, button states
 * and trigger record. tmrDelta1 is enabled at pickup, and whether it is still enabled at reset
 * decides if the event is recorded.
 */
#include "DeltaTrigger.h"

#include "DeltaWindows.h"
#include "TriggerText.h"

#include <cmath>

TDeltaTrigger::TDeltaTrigger(const TMonitorSettings& settings, const THistory<float>& freq,
                             TTimer& tmrDelta1, TTriggerHost& host)
    : FSettings(settings), FFreqLongArray(freq), FTimer(tmrDelta1), FHost(host) {}

void TDeltaTrigger::Reset() {
    FDeltaTrig1Triggered = false;
    FDeltaTrig1MaxValue = 0;
    FDeltaTrig1MaxSlope = 0;
}

float TDeltaTrigger::CheckDeltaTrigger() {
    // An empty history returns 0 here before Clamped is reached, since Clamped needs a size of at
    // least 1.
    const int64_t size = static_cast<int64_t>(FFreqLongArray.Size());
    if (size == 0)
        return 0;
    const TDeltaWindows w = TDeltaWindows::Clamped(FSettings.FDeltaTrig1T1, FSettings.FDeltaTrig1T2,
                                                   FSettings.FDeltaTrig1T3, size);
    const float D = w.Difference(FFreqLongArray);
    const double threshold = FSettings.FDeltaTrig1Threshold;

    // Date, time and polarity are taken only at pickup, so while picked up a D of the other sign
    // keeps the first polarity.
    if (!FDeltaTrig1Triggered && std::fabs(D) > threshold) {
        FDeltaTrig1Triggered = true;
        FHost.SetReadoutAlarm(TReadout::DeltaOut, true);
        FTimer.SetEnabled(true);
        FDeltaTrig1Date = TriggerDateText(FSettings.FUseUTC);
        FDeltaTrig1Time = TriggerTimeText(FSettings.FUseUTC);
        if (D > 0) {
            FDeltaTrig1Polarity = "Delta +";
            FHost.SetTriggerActive(tbDeltaPlus, true);
        } else {
            FDeltaTrig1Polarity = "Delta -";
            FHost.SetTriggerActive(tbDeltaMinus, true);
        }
    }

    if (FDeltaTrig1Triggered) {
        if (std::fabs(D) > std::fabs(FDeltaTrig1MaxValue))
            FDeltaTrig1MaxValue = D;
        // Without a dead band there is no slope to measure (it would be 0/0).
        if (w.T3 >= 1 && w.T1 + w.T3 < size) {
            // Example: with T1 = 10, T3 = 5 and a 0.1 s sample period, rise is age 10 minus age
            // 15, and the slope is rise / 0.5 s.
            const float rise = SingleDifference(FFreqLongArray[w.T1], FFreqLongArray[w.T1 + w.T3]);
            const float slope =
                SingleQuotient(rise, static_cast<double>(w.T3) * FSettings.SamplePeriodSeconds());
            if (std::fabs(slope) > std::fabs(FDeltaTrig1MaxSlope))
                FDeltaTrig1MaxSlope = slope;
        }
        // Example: threshold 0.05 and hysteresis 0.01 reset once |D| < 0.04; fabs keeps the bound
        // positive when the hysteresis exceeds the threshold.
        const double resetBound = std::fabs(threshold - FSettings.FDeltaTrig1Hysteresis);
        if (resetBound > std::fabs(D))
            ResetAndRecord();
    }
    return D;
}

void TDeltaTrigger::ResetAndRecord() {
    FDeltaTrig1ResetTime = TriggerTimeText(FSettings.FUseUTC);
    FDeltaTrig1Triggered = false;
    FHost.SetReadoutAlarm(TReadout::DeltaOut, false);
    FHost.SetTriggerActive(tbDeltaPlus, false);
    FHost.SetTriggerActive(tbDeltaMinus, false);
    // Records only when tmrDelta1 is no longer enabled and |max slope| is strictly above |min
    // slope|; the trackers are cleared either way.
    if (!FTimer.Enabled() &&
        std::fabs(FDeltaTrig1MaxSlope) > std::fabs(FSettings.FDeltaTrig1MinSlope)) {
        FHost.RecordEvent(TRecordFile::Trigger,
                          {FDeltaTrig1Date, FDeltaTrig1Time, FDeltaTrig1ResetTime,
                           TriggerNumberText("0.000", FDeltaTrig1MaxValue),
                           TriggerNumberText("0.0000", FDeltaTrig1MaxSlope), FDeltaTrig1Polarity});
    }
    FDeltaTrig1MaxValue = 0;
    FDeltaTrig1MaxSlope = 0;
}
