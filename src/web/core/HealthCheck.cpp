/*
 * Decides health from a status snapshot in a fixed order: link offline, then no reading, then a
 * stale reading. The reading's age is filled in whenever a reading exists, even when the answer is
 * unhealthy.
 */
#include "HealthCheck.h"

#include <cstdio>

THealth CheckHealth(const TWebStatus& status) {
    THealth h;
    if (status.Last)
        h.LastReadingAgeSeconds = (status.NowUtc - status.Last->TimeUtc) * 86400.0;
    if (!status.Online) {
        h.Reason = "link offline";
        return h;
    }
    if (!status.Last) {
        h.Reason = "no reading yet";
        return h;
    }
    // For example, a 1 s sample period gives a limit of 3 * 1 + 2 = 5 s.
    const double limit = 3 * status.SamplePeriodSeconds + 2;
    if (h.LastReadingAgeSeconds > limit) {
        char text[96];
        std::snprintf(text, sizeof text, "last reading %.1f s old (limit %.1f s)",
                      h.LastReadingAgeSeconds, limit);
        h.Reason = text;
        return h;
    }
    h.Healthy = true;
    return h;
}
