#pragma once
// What the monitor knows about its time stamps at a moment: the clock's quality at the
// last reading of the kernel, the last step of the wall clock, and the link's delay over
// the last hour. The status bar, MQTT and the web view all show this one record.
#include "ClockQuality.h"
#include "DateTime.h"
#include "LinkDelayHistogram.h"

#include <cstdint>

struct TClockStatus {
    TClockQuality Quality;
    TDateTime QualityReadUtc = 0; // 0: not read yet
    bool Stepped = false;         // a step was seen since the start
    double LastStepMs = 0;        // signed: a positive step moved the clock forward
    TDateTime LastStepUtc = 0;
    TLinkDelayFigures LinkDelay; // the hour before the last hourly line (or the stop)
};
