#include "VtRocTrigger.h"

#include "DeltaWindows.h"
#include "TriggerText.h"

#include <algorithm>
#include <cmath>

TVtRocTrigger::TVtRocTrigger(const TMonitorSettings& settings, const THistory<float>& freq,
                             TTriggerHost& host)
    : FSettings(settings), FFreqLongArray(freq), FHost(host) {}

void TVtRocTrigger::Reset() {
    FDfdt1Triggered = false;
    FDfdt1MaxValue = 0;
    FDfdt1MaxDelta = 0;
}

// Newer mean (ages 0..T1-1) minus older mean (T2 ages from point 1). The lengths are kept
// inside the history: T1 within 1..size, T2 at least 1, and an older window reaching past
// the oldest entry is cut there and averaged over the entries it still holds.
float TVtRocTrigger::FrequencyChange() const {
    const int64_t size = static_cast<int64_t>(FFreqLongArray.Size());
    const int64_t t1 = std::clamp<int64_t>(FSettings.FVtDfdtT1Samples, 1, size);
    const int64_t t2 = std::max<int64_t>(FSettings.FVtDfdtT2Samples, 1);
    const int64_t first = std::clamp<int64_t>(FSettings.FVtDfdtPoint1, 0, size - 1);
    const int64_t last = std::min(first + t2 - 1, size - 1);
    const float a = SingleQuotient(SumAges(FFreqLongArray, 0, t1 - 1), static_cast<double>(t1));
    const float b =
        SingleQuotient(SumAges(FFreqLongArray, first, last), static_cast<double>(last - first + 1));
    return SingleDifference(a, b);
}

float TVtRocTrigger::CheckVtRocTrigger() {
    const int64_t size = static_cast<int64_t>(FFreqLongArray.Size());
    const double seconds = FSettings.FVtDfdtTimeSeconds;
    // A span below one sample has no slope; like a history too short for the points, it
    // freezes the trigger.
    if (size == 0 || FSettings.FVtDfdtPoint1 >= size || !(seconds > 0))
        return 0;
    const auto at = [&](int32_t point) {
        return FFreqLongArray[static_cast<std::size_t>(std::clamp<int64_t>(point, 0, size - 1))];
    };
    const float s1 = SingleQuotient(
        SingleDifference(at(FSettings.FVtDfdtPoint3), at(FSettings.FVtDfdtPoint1)), seconds);
    const float s2 = SingleQuotient(
        SingleDifference(at(FSettings.FVtDfdtPoint4), at(FSettings.FVtDfdtPoint2)), seconds);

    if ((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0))
        return s1;

    const double threshold = FSettings.FVtDfdtThreshold;
    const bool beyond = std::fabs(s1) > threshold && std::fabs(s2) > threshold;

    if (!FDfdt1Triggered && beyond) {
        FDfdt1Triggered = true;
        FHost.SetReadoutAlarm(TReadout::VTROCOut, true);
        FDfdt1Date = TriggerDateText(FSettings.FUseUTC);
        FDfdt1Time = TriggerTimeText(FSettings.FUseUTC);
        FDfdt1MaxValue = s1;
        FHost.SetTriggerActive(tbVtRoc, true);
    }

    if (FDfdt1Triggered) {
        if (beyond) {
            if (std::fabs(s1) > std::fabs(FDfdt1MaxValue))
                FDfdt1MaxValue = s1;
            if (std::fabs(s2) > std::fabs(FDfdt1MaxValue))
                FDfdt1MaxValue = s2;
            // The change is only needed while the trigger is active.
            const float d = FrequencyChange();
            if (std::fabs(d) > std::fabs(FDfdt1MaxDelta))
                FDfdt1MaxDelta = d;
        }
        // The bound keeps its sign: a hysteresis above the threshold never resets.
        if (threshold - FSettings.FVtDfdtHysteresis > std::fabs(s1))
            ResetAndRecord();
    }
    return s1;
}

void TVtRocTrigger::ResetAndRecord() {
    FDfdt1Triggered = false;
    FHost.SetReadoutAlarm(TReadout::VTROCOut, false);
    FDfdt1ResetTime = TriggerTimeText(FSettings.FUseUTC);
    FHost.SetTriggerActive(tbVtRoc, false);
    if (std::fabs(FDfdt1MaxDelta) >= std::fabs(FSettings.FVtDfdtMinDelta)) {
        FHost.RecordEvent(TRecordFile::Trigger,
                          {FDfdt1Date, FDfdt1Time, FDfdt1ResetTime,
                           TriggerNumberText("0.000", FDfdt1MaxDelta),
                           TriggerNumberText("0.0000", FDfdt1MaxValue), "VT ROC"});
    }
    FDfdt1MaxValue = 0;
    FDfdt1MaxDelta = 0;
}
