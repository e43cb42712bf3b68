#pragma once
// One recorded reading on its way into the pipeline.
#include <cstdint>

struct TReplayReading {
    // The recorded time stamp in milliseconds since 1899-12-30, in the time the recording
    // was kept in (UTC or local, as the monitor's "Use UTC" was).
    int64_t TimeMs = 0;
    float Freq = 0; // Hz
    float Volt = 0; // V; 0 when the reading carries no voltage
};
