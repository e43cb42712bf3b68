#pragma once
// The distribution of the link's own delay (a packet's bytes read from the port to the
// reading stamped), in microseconds: exact below 32 µs, then 32 buckets per doubling
// (within about 3 %), up to two minutes. Adding a value is a few instructions and no
// allocation, so it runs for every reading; the monitor starts it afresh every hour.
#include <array>
#include <cstdint>

struct TLinkDelayFigures {
    int64_t Count = 0; // 0: no packet was measured and the figures mean nothing
    double P50Ms = 0;
    double P99Ms = 0;
    double MaxMs = 0;
};

class TLinkDelayHistogram {
public:
    static constexpr int SubBuckets = 32;
    static constexpr int Octaves = 22; // 32 µs · 2^22: about two minutes
    static constexpr int Buckets = SubBuckets + Octaves * SubBuckets;

    void Add(int64_t delayUs);
    void Clear();
    // The p50 and p99 as the upper end of their bucket (never above the maximum), and the
    // largest delay exactly.
    TLinkDelayFigures Figures() const;
    int64_t Count() const { return FCount; }

private:
    static int BucketOf(int64_t us);
    static int64_t UpperEnd(int bucket);
    int64_t Percentile(double fraction) const;

    std::array<uint32_t, Buckets> FCounts{};
    int64_t FCount = 0;
    int64_t FMaxUs = 0;
};
