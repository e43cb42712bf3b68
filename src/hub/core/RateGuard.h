#pragma once
// Keeps one site from flooding the hub: it learns the site's rate from its first window
// of readings (a monitor's rate stays fixed while it runs) and then lets through at most
// a set factor of it per window. A new run learns again.
#include "HubTypes.h"

#include <cstddef>
#include <vector>

class THubRateGuard {
public:
    THubRateGuard(double factor, THubTimeMs windowMs, double maxPerSecond);

    // Whether count readings arriving at nowMs may pass; those that pass are counted.
    bool Admit(std::size_t count, THubTimeMs nowMs);
    // Forget the learned rate (the site restarted, perhaps with other settings).
    void Relearn();
    // Readings per second learned; 0 while still learning.
    double LearnedPerSecond() const { return FLearned; }

private:
    double FFactor;
    THubTimeMs FWindowMs;
    double FMaxPerSecond;
    std::vector<long long> FPerSecond; // a ring, one slot per second of the window
    long long FSecond = 0;             // the second of the newest slot
    bool FStarted = false;
    THubTimeMs FLearnFromMs = 0;
    long long FLearnCount = 0;
    double FLearned = 0.0;

    void MoveTo(long long second);
    long long InWindow() const;
};
