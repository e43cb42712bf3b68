#include "HistogramSettings.h"
#include "FormatSettings.h"
#include "IniFunctions.h"
#include "NumberFormat.h"

THistogramSettings ReadHistogramSettings() {
    THistogramSettings s;
    s.Bins = StrToIntDef(ReadIniString("Histogram", "Bins", "20"), 20);
    if (s.Bins < 2)
        s.Bins = 2;
    if (s.Bins > 200)
        s.Bins = 200;
    s.RocofThreshold = StrToFloatDef(ReadIniString("Histogram", "ROCOF Threshold", "0.001"), 0.001,
                                     MachineFormat());
    s.DeltaThreshold = StrToFloatDef(ReadIniString("Histogram", "Delta Threshold", "0.010"), 0.01,
                                     MachineFormat());
    return s;
}
