#pragma once
// Counts over a sliding span of time in equal buckets: readings in the last hour per site,
// readings committed in the last seconds for the hub's rate.
#include "HubTypes.h"

#include <vector>

class THubTimeBuckets {
public:
    THubTimeBuckets(THubTimeMs bucketMs, std::size_t buckets);

    void Add(long long count, THubTimeMs nowMs);
    // The sum over the span that ends at nowMs.
    long long Sum(THubTimeMs nowMs) const;
    THubTimeMs SpanMs() const { return FBucketMs * static_cast<THubTimeMs>(FCounts.size()); }

private:
    THubTimeMs FBucketMs;
    std::vector<long long> FCounts;
    std::vector<long long> FBucketOf; // which bucket number each slot holds
};
