#pragma once
// /metrics in the Prometheus text exposition format (version 0.0.4): counters end in
// _total, units are base units in the name (hertz, volts, seconds).
#include "WebStatus.h"

#include <string>

std::string MetricsText(const TWebStatus& status);
