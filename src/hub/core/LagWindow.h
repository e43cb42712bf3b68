#pragma once
// How long readings waited between arriving and being committed, over the last flushes.
#include "HubTypes.h"

#include <cstddef>
#include <deque>
#include <optional>

class THubLagWindow {
public:
    explicit THubLagWindow(std::size_t flushes) : FFlushes(flushes) {}

    // One committed batch: the wait of its oldest reading.
    void Add(THubTimeMs lagMs);
    // The share-th quantile (0..1) of the kept waits; nullopt before the first.
    std::optional<THubTimeMs> Quantile(double share) const;
    std::optional<THubTimeMs> Max() const;

private:
    std::size_t FFlushes;
    std::deque<THubTimeMs> FLags;
};
