#pragma once
// Keeps one site from flooding the hub: it learns the site's rate from its first window
// of readings (a monitor's rate stays fixed while it runs) and then lets through a set
// factor of it for long. A credit of a couple of minutes of the learned rate takes the
// burst of a monitor that sends what it queued while the broker was away; a site that
// floods spends the credit and is then cut to the factor. A new run learns again but
// keeps the credit it has, so changing run ids gains a flood nothing.
#include "HubTypes.h"

#include <cstddef>

class THubRateGuard {
public:
    THubRateGuard(double factor, THubTimeMs windowMs, double maxPerSecond, THubTimeMs burstMs);

    // Whether count readings arriving at nowMs may pass; those that pass spend credit.
    bool Admit(std::size_t count, THubTimeMs nowMs);
    // Forget the learned rate (the site restarted, perhaps with other settings).
    void Relearn();
    // Readings per second learned; 0 while still learning.
    double LearnedPerSecond() const { return FLearned; }

private:
    double FFactor;
    THubTimeMs FWindowMs;
    double FMaxPerSecond;
    THubTimeMs FBurstMs;
    double FCredit;           // readings that may pass at once
    THubTimeMs FCreditMs = 0; // when the credit was last topped up
    bool FStarted = false;
    THubTimeMs FLearnFromMs = 0;
    THubTimeMs FLastMs = 0; // the newest message seen while learning
    long long FLearnCount = 0;
    double FLearned = 0.0;

    double PerSecond() const;
    double Capacity() const;
    void Learn(THubTimeMs nowMs);
};
