/*
 * Keeps counts in a ring of slots, each labelled with the bucket number it holds, so a stale slot
 * is recognised without any timer. Add resets a slot when it is reused for a newer bucket, and Sum
 * adds only slots whose bucket lies in the last span ending at nowMs.
 */
#include "TimeBuckets.h"

THubTimeBuckets::THubTimeBuckets(THubTimeMs bucketMs, std::size_t buckets)
    : FBucketMs(bucketMs), FCounts(buckets, 0), FBucketOf(buckets, -1) {}

void THubTimeBuckets::Add(long long count, THubTimeMs nowMs) {
    const long long bucket = nowMs / FBucketMs;
    const std::size_t slot =
        static_cast<std::size_t>(bucket % static_cast<long long>(FCounts.size()));
    // With 60 buckets, bucket 125 reuses slot 5 from bucket 65 and drops its count.
    if (FBucketOf[slot] != bucket) {
        FBucketOf[slot] = bucket;
        FCounts[slot] = 0;
    }
    FCounts[slot] += count;
}

long long THubTimeBuckets::Sum(THubTimeMs nowMs) const {
    const long long newest = nowMs / FBucketMs;
    const long long oldest = newest - static_cast<long long>(FCounts.size()) + 1;
    long long sum = 0;
    for (std::size_t i = 0; i < FCounts.size(); ++i)
        if (FBucketOf[i] >= oldest && FBucketOf[i] <= newest)
            sum += FCounts[i];
    return sum;
}
