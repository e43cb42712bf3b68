#pragma once
// The id of one run of the monitor: 16 hex digits from the kernel's random source, so a
// subscriber tells a restart (its counts begin anew) from a gap within a run.
#include <string>

std::string NewRunId();
