/*
 * Keeps a set of times as a sorted vector of half-open ranges that neither overlap nor touch. Add
 * merges a new range with each neighbour it overlaps or touches. Remove cuts stored ranges around
 * the removed span. Missing walks the ranges to list the uncovered parts of a query range, and
 * Contains binary-searches by start. Every operation relies on the vector staying sorted and
 * disjoint, which Add and Remove keep.
 */
#include "RangeSet.h"

#include <algorithm>

THubRangeSet::THubRangeSet(const std::vector<THubRange>& ranges) {
    for (const THubRange& range : ranges)
        Add(range);
}

void THubRangeSet::Add(THubRange range) {
    if (range.FromMs >= range.ToMs)
        return;
    // The first range that ends at or after the new one's start may touch it.
    auto first =
        std::lower_bound(FRanges.begin(), FRanges.end(), range.FromMs,
                         [](const THubRange& r, THubTimeMs from) { return r.ToMs < from; });
    // Each range that starts at or before the new end overlaps or touches it: [0,5) and [5,9)
    // merge into [0,9).
    auto last = first;
    while (last != FRanges.end() && last->FromMs <= range.ToMs) {
        range.FromMs = std::min(range.FromMs, last->FromMs);
        range.ToMs = std::max(range.ToMs, last->ToMs);
        ++last;
    }
    // erase returns the position the merged range belongs at, so inserting there keeps the order.
    first = FRanges.erase(first, last);
    FRanges.insert(first, range);
}

void THubRangeSet::Remove(THubRange range) {
    if (range.FromMs >= range.ToMs)
        return;
    std::vector<THubRange> kept;
    kept.reserve(FRanges.size() + 1);
    for (const THubRange& r : FRanges) {
        // Ranges outside the span stay; one that straddles it splits: removing [3,5) from [0,10)
        // keeps [0,3) and [5,10).
        if (r.ToMs <= range.FromMs || r.FromMs >= range.ToMs) {
            kept.push_back(r);
            continue;
        }
        if (r.FromMs < range.FromMs)
            kept.push_back({r.FromMs, range.FromMs});
        if (r.ToMs > range.ToMs)
            kept.push_back({range.ToMs, r.ToMs});
    }
    FRanges = std::move(kept);
}

void THubRangeSet::Remove(const THubRangeSet& other) {
    for (const THubRange& range : other.FRanges)
        Remove(range);
}

std::vector<THubRange> THubRangeSet::Missing(THubRange range) const {
    std::vector<THubRange> missing;
    THubTimeMs from = range.FromMs;
    // from is the earliest time not yet accounted for; each stored range it meets moves it past
    // that range's end.
    for (const THubRange& r : FRanges) {
        if (from >= range.ToMs)
            break;
        if (r.ToMs <= from)
            continue;
        if (r.FromMs >= range.ToMs)
            break;
        if (r.FromMs > from)
            missing.push_back({from, r.FromMs});
        from = std::max(from, r.ToMs);
    }
    if (from < range.ToMs)
        missing.push_back({from, range.ToMs});
    return missing;
}

bool THubRangeSet::Contains(THubTimeMs time) const {
    auto it = std::upper_bound(FRanges.begin(), FRanges.end(), time,
                               [](THubTimeMs t, const THubRange& r) { return t < r.FromMs; });
    // The last range starting at or before time holds it only if it ends after it, since ends are
    // exclusive.
    return it != FRanges.begin() && std::prev(it)->ToMs > time;
}
