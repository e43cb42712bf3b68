/*
 * Reads the "Histogram" settings as stored text, then turns them into numbers. The thresholds are
 * parsed with MachineFormat(), so the stored decimal point does not depend on the user's locale.
 */
#include "HistogramSettings.h"
#include "FormatSettings.h"
#include "IniFunctions.h"
#include "NumberFormat.h"

std::string StoredBinsText() {
    return ReadIniString("Histogram", "Bins", "20");
}

std::string StoredRocofThresholdText() {
    return ReadIniString("Histogram", "ROCOF Threshold", "0.001");
}

std::string StoredDeltaThresholdText() {
    return ReadIniString("Histogram", "Delta Threshold", "0.010");
}

THistogramSettings ReadHistogramSettings() {
    THistogramSettings s;
    s.Bins = StrToIntDef(StoredBinsText(), 20);
    // Clamped after parsing: "1" gives 2, "500" gives 200, and text that is not an integer gives
    // 20.
    if (s.Bins < 2)
        s.Bins = 2;
    if (s.Bins > 200)
        s.Bins = 200;
    s.RocofThreshold = StrToFloatDef(StoredRocofThresholdText(), 0.001, MachineFormat());
    s.DeltaThreshold = StrToFloatDef(StoredDeltaThresholdText(), 0.01, MachineFormat());
    return s;
}
