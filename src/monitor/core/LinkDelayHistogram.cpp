/*
 * Counts delays into a fixed array of log-linear buckets. Percentile walks the counts cumulatively
 * until it reaches the wanted rank, and Figures turns the results into milliseconds.
 */
#include "LinkDelayHistogram.h"

#include <algorithm>
#include <cmath>

int TLinkDelayHistogram::BucketOf(int64_t us) {
    // Values below 32 get one bucket each, and a negative value is counted in bucket 0.
    if (us < SubBuckets)
        return static_cast<int>(std::max<int64_t>(us, 0));
    // Example: for 100 µs, highBit is 6 and shift is 1. Then 100 >> 1 is 50, sub is 18 and the
    // bucket is 32 + 32 + 18 = 82. UpperEnd(82) is (51 << 1) - 1 = 101, so that bucket holds 100
    // and 101.
    const int highBit = 63 - __builtin_clzll(static_cast<unsigned long long>(us));
    const int shift = highBit - 5; // 2^5 == SubBuckets
    // Every delay of 2^27 µs or more lands in the last bucket.
    if (shift >= Octaves)
        return Buckets - 1;
    const int sub = static_cast<int>(us >> shift) - SubBuckets;
    return SubBuckets + shift * SubBuckets + sub;
}

int64_t TLinkDelayHistogram::UpperEnd(int bucket) {
    if (bucket < SubBuckets)
        return bucket;
    const int shift = (bucket - SubBuckets) / SubBuckets;
    const int64_t sub = (bucket - SubBuckets) % SubBuckets + SubBuckets;
    return ((sub + 1) << shift) - 1;
}

void TLinkDelayHistogram::Add(int64_t delayUs) {
    ++FCounts[static_cast<std::size_t>(BucketOf(delayUs))];
    ++FCount;
    FMaxUs = std::max(FMaxUs, delayUs);
}

void TLinkDelayHistogram::Clear() {
    FCounts.fill(0);
    FCount = 0;
    FMaxUs = 0;
}

int64_t TLinkDelayHistogram::Percentile(double fraction) const {
    // The rank rounds up: with 10 values, p99 needs ceil(9.9) = 10, which is the largest value.
    // The result is capped at FMaxUs so a wide bucket cannot report more than was seen.
    const auto rank = static_cast<int64_t>(std::ceil(fraction * static_cast<double>(FCount)));
    int64_t seen = 0;
    for (int bucket = 0; bucket < Buckets; ++bucket) {
        seen += FCounts[static_cast<std::size_t>(bucket)];
        if (seen >= rank)
            return std::min(UpperEnd(bucket), FMaxUs);
    }
    return FMaxUs;
}

TLinkDelayFigures TLinkDelayHistogram::Figures() const {
    TLinkDelayFigures f;
    f.Count = FCount;
    if (FCount == 0)
        return f;
    f.P50Ms = static_cast<double>(Percentile(0.50)) / 1000.0;
    f.P99Ms = static_cast<double>(Percentile(0.99)) / 1000.0;
    f.MaxMs = static_cast<double>(FMaxUs) / 1000.0;
    return f;
}
