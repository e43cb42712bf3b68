#include "RateGuard.h"

#include <algorithm>
#include <numeric>

namespace {

// Lets a few whole messages through however low the rate, so batches that arrive a little
// unevenly are never cut.
constexpr double MinBoundPerWindow = 30.0;

} // namespace

THubRateGuard::THubRateGuard(double factor, THubTimeMs windowMs, double maxPerSecond)
    : FFactor(factor), FWindowMs(std::max<THubTimeMs>(windowMs, 1000)), FMaxPerSecond(maxPerSecond),
      FPerSecond(static_cast<std::size_t>(FWindowMs / 1000), 0) {}

void THubRateGuard::Relearn() {
    FLearned = 0.0;
    FLearnCount = 0;
    FLearnFromMs = 0;
    FStarted = false;
}

void THubRateGuard::MoveTo(long long second) {
    if (second <= FSecond)
        return;
    const long long slots = static_cast<long long>(FPerSecond.size());
    for (long long s = std::max(FSecond + 1, second - slots + 1); s <= second; ++s)
        FPerSecond[static_cast<std::size_t>(s % slots)] = 0;
    FSecond = second;
}

long long THubRateGuard::InWindow() const {
    return std::accumulate(FPerSecond.begin(), FPerSecond.end(), 0LL);
}

bool THubRateGuard::Admit(std::size_t count, THubTimeMs nowMs) {
    const long long second = nowMs / 1000;
    MoveTo(second);
    const double windowSeconds = static_cast<double>(FPerSecond.size());
    if (!FStarted) {
        FStarted = true;
        FLearnFromMs = nowMs;
    } else if (FLearned == 0.0 && nowMs - FLearnFromMs >= FWindowMs && FLearnCount > 0) {
        FLearned =
            static_cast<double>(FLearnCount) * 1000.0 / static_cast<double>(nowMs - FLearnFromMs);
    }
    const double perSecond =
        FLearned > 0.0 ? std::min(FFactor * FLearned, FMaxPerSecond) : FMaxPerSecond;
    const double bound = std::max(perSecond * windowSeconds, MinBoundPerWindow);
    if (static_cast<double>(InWindow() + static_cast<long long>(count)) > bound)
        return false;
    FPerSecond[static_cast<std::size_t>(second % static_cast<long long>(FPerSecond.size()))] +=
        static_cast<long long>(count);
    if (FLearned == 0.0)
        FLearnCount += static_cast<long long>(count);
    return true;
}
