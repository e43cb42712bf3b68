/*
 * Builds the monitor settings by reading the keys from an empty settings file, which leaves each
 * keyed field at the key table's default, and then works out the derived fields. One shared
 * default instance backs UsableCyclesPerSample, so every caller puts the same default in place of
 * a count of 0 or less.
 */
#include "MonitorSettings.h"

#include "SettingsKeys.h"

#include <algorithm>
#include <limits>

namespace {

const TMonitorSettings& Defaults() {
    // Built on first use and kept for the program's life, so each call returns the same object.
    static const TMonitorSettings defaults;
    return defaults;
}

} // namespace

TMonitorSettings::TMonitorSettings() {
    ReadSettingsKeys(TIniFile(), *this);
    DeriveValues();
}

int32_t TMonitorSettings::UsableCyclesPerSample(int32_t cycles) {
    return cycles > 0 ? cycles : Defaults().FIntCyclesPerSample;
}

void TMonitorSettings::DeriveValues() {
    // Worked in double. Example: base 60 and calibration 60000 counts give 60 × 1000 / 60000 = 1
    // mHz per count.
    FFreqResolution = static_cast<float>(static_cast<double>(FBaseFreq) * 1000.0 /
                                         static_cast<double>(FCalibrationCounts));
    FVtDfdtTimeSeconds = static_cast<float>(FVtDfdtTimeSamples * SamplePeriodSeconds());
    // Summed wide: absurd values in a hand-edited file must not overflow; the trigger keeps
    // its points inside the history anyway.
    const auto point = [](int64_t sum) {
        return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    const int64_t time = FVtDfdtTimeSamples, offset = FVtDfdtOffset, t1 = FVtDfdtT1Samples;
    // Point1 reaches back the furthest. Example: time 10, offset 5 and t1 3 give points 19, 14, 9
    // and 4.
    FVtDfdtPoint1 = point(time + offset + t1 + 1);
    FVtDfdtPoint2 = point(time + t1 + 1);
    FVtDfdtPoint3 = point(offset + t1 + 1);
    FVtDfdtPoint4 = point(t1 + 1);
    // Plain concatenation works because FDataDirectory ends in '/' or is empty; when it is empty
    // the log name stays relative and lands in the working folder.
    FLogFile = FDataDirectory + "Ondrixlog.txt";
}
