#pragma once
// A set of times as sorted, disjoint, non-touching half-open ranges.
#include "HubTypes.h"

#include <vector>

class THubRangeSet {
public:
    THubRangeSet() = default;
    explicit THubRangeSet(const std::vector<THubRange>& ranges);

    // Empty ranges (From >= To) change nothing.
    void Add(THubRange range);
    void Remove(THubRange range);
    void Remove(const THubRangeSet& other);
    // The parts of range that the set does not hold.
    std::vector<THubRange> Missing(THubRange range) const;
    bool Contains(THubTimeMs time) const;

    bool Empty() const { return FRanges.empty(); }
    const std::vector<THubRange>& Ranges() const { return FRanges; }

private:
    std::vector<THubRange> FRanges;
};
