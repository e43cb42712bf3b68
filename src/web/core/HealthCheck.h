#pragma once
// Whether the monitor counts as healthy for /health: the link is online and the last
// reading is younger than three sample periods plus 2 s.
#include "WebStatus.h"

#include <string>

struct THealth {
    bool Healthy = false;
    std::string Reason;                // empty when healthy
    double LastReadingAgeSeconds = -1; // -1: no reading yet
};

THealth CheckHealth(const TWebStatus& status);
