/*
 * Tracks the reconnect wait, and reports which failures and recoveries are worth logging.
 */
#include "ReconnectBackoff.h"

#include <algorithm>

bool TReconnectBackoff::Failed(const std::string& kind, int64_t nowMs) {
    // The wait used is the one from before the doubling, so successive attempts come after 1, 2,
    // 4, 8 and 16 s, then 30 s.
    FNextAttemptMs = nowMs + FDelayMs;
    FDelayMs = std::min(FDelayMs * 2, MaxDelayMs);
    const bool report = !FFailing || kind != FLastKind;
    FFailing = true;
    FLastKind = kind;
    return report;
}

bool TReconnectBackoff::Connected() {
    const bool recovered = FFailing;
    FFailing = false;
    FLastKind.clear();
    FDelayMs = FirstDelayMs;
    return recovered;
}
