#pragma once
// The clock's status as people and programs read it.
#include "ClockStatus.h"

#include <string>

// "Clock ±3 ms" (the estimated error rounded up: "±0.2 ms" below a millisecond), or
// "Clock not synchronised".
std::string ClockPanelText(const TClockQuality& quality);

// The "clock" object of the status messages:
// {"synchronised": true, "estimated_error_ms": 0.512, "maximum_error_ms": 8.25,
//  "offset_ms": -0.031, "pps": "", "read_at": "...Z", "last_step_ms": null,
//  "last_step_at": null, "link_delay_ms": {"p50": 0.012, "p99": 0.140, "max": 2.051,
//  "packets": 21600}}
// Figures the kernel could not give and a link delay without packets are null.
std::string ClockStatusJson(const TClockStatus& status);
