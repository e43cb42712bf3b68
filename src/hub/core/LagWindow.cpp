/*
 * Keeps the waits of the most recent batches in a bounded queue and answers order statistics over
 * them. Add drops the oldest wait once more than the set count are kept, and Quantile and Max scan
 * the kept waits on each call.
 */
#include "LagWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

void THubLagWindow::Add(THubTimeMs lagMs) {
    FLags.push_back(lagMs);
    if (FLags.size() > FFlushes)
        FLags.pop_front();
}

std::optional<THubTimeMs> THubLagWindow::Quantile(double share) const {
    if (FLags.empty())
        return std::nullopt;
    std::vector<THubTimeMs> sorted(FLags.begin(), FLags.end());
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: with 10 waits and share 0.9 the rank is 9 and the index 8; share 0 gives index
    // 0, and a share above 1 is clamped to the last.
    const double rank = std::ceil(share * static_cast<double>(sorted.size()));
    const std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

std::optional<THubTimeMs> THubLagWindow::Max() const {
    if (FLags.empty())
        return std::nullopt;
    return *std::max_element(FLags.begin(), FLags.end());
}
