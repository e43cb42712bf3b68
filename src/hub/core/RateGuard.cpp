#include "RateGuard.h"

#include <algorithm>

namespace {

// Lets a few whole messages through however low the rate, so batches that arrive a little
// unevenly are never cut.
constexpr double MinCapacity = 30.0;

} // namespace

THubRateGuard::THubRateGuard(double factor, THubTimeMs windowMs, double maxPerSecond,
                             THubTimeMs burstMs)
    : FFactor(factor), FWindowMs(std::max<THubTimeMs>(windowMs, 1000)), FMaxPerSecond(maxPerSecond),
      FBurstMs(std::max<THubTimeMs>(burstMs, 0)), FCredit(Capacity()) {}

void THubRateGuard::Relearn() {
    FLearned = 0.0;
    FLearnCount = 0;
    FLearnFromMs = 0;
    FStarted = false;
}

double THubRateGuard::PerSecond() const {
    return FLearned > 0.0 ? std::min(FFactor * FLearned, FMaxPerSecond) : FMaxPerSecond;
}

double THubRateGuard::Capacity() const {
    // While learning, only a window's worth at the ceiling: a site not yet known gets no
    // long credit.
    const double capacity =
        FLearned > 0.0 ? std::min(FLearned, FMaxPerSecond) * static_cast<double>(FBurstMs) / 1000.0
                       : FMaxPerSecond * static_cast<double>(FWindowMs) / 1000.0;
    return std::max(capacity, MinCapacity);
}

void THubRateGuard::Learn(THubTimeMs nowMs) {
    if (FLearned > 0.0)
        return;
    // A site paused for a whole window (or the hub's link with it) would be learned far
    // below its rate, and its normal flow cut later: learning starts over instead.
    if (!FStarted || nowMs - FLastMs > FWindowMs) {
        FStarted = true;
        FLearnFromMs = nowMs;
        FLearnCount = 0;
    } else if (nowMs - FLearnFromMs >= FWindowMs && FLearnCount > 0) {
        FLearned =
            static_cast<double>(FLearnCount) * 1000.0 / static_cast<double>(nowMs - FLearnFromMs);
    }
    FLastMs = nowMs;
}

bool THubRateGuard::Admit(std::size_t count, THubTimeMs nowMs) {
    Learn(nowMs);
    // A clock stepped back tops up nothing.
    const THubTimeMs elapsedMs = std::max<THubTimeMs>(nowMs - FCreditMs, 0);
    FCredit = std::min(Capacity(), FCredit + PerSecond() * static_cast<double>(elapsedMs) / 1000.0);
    FCreditMs = std::max(FCreditMs, nowMs);
    if (static_cast<double>(count) > FCredit)
        return false;
    FCredit -= static_cast<double>(count);
    if (FLearned == 0.0)
        FLearnCount += static_cast<long long>(count);
    return true;
}
