#pragma once
// Averaging windows over a history, with the rounding the trigger results depend on:
// every partial sum, quotient and difference is computed in double precision from
// single-precision operands and rounded back to single precision.
#include "History.h"

#include <algorithm>
#include <cstdint>

// Sum of the entries of ages first..last, newest first, rounded to single precision after
// each addition; 0 when first > last. Adding in float gives exactly that: the double sum
// of two floats rounded to float equals the float sum (double holds more than twice the
// float's digits), and it keeps the loop free of conversions.
inline float SumAges(const THistory<float>& history, int64_t first, int64_t last) {
    float sum = 0;
    for (int64_t age = first; age <= last; ++age)
        sum += history[static_cast<std::size_t>(age)];
    return sum;
}

inline float SingleQuotient(float numerator, double denominator) {
    return static_cast<float>(static_cast<double>(numerator) / denominator);
}

inline float SingleDifference(float a, float b) {
    return static_cast<float>(static_cast<double>(a) - static_cast<double>(b));
}

// Two windows with a dead band between them, counted in ages (0 = newest):
// newer 0..T1-1, dead band T1..T1+T3-1, older T1+T3..T1+T3+T2-1 cut at the oldest entry.
struct TDeltaWindows {
    int64_t T1 = 1;
    int64_t T2 = 1;
    int64_t T3 = 0;

    // The lengths as the settings give them, kept where no window can leave the history
    // whatever the settings file holds: T1 within 1..size, T2 at least 1, T3 at least 0.
    // Every length a sane setting gives passes unchanged. size must be at least 1.
    static TDeltaWindows Clamped(int64_t t1, int64_t t2, int64_t t3, int64_t size) {
        TDeltaWindows w;
        w.T1 = std::clamp<int64_t>(t1, 1, size);
        w.T2 = std::max<int64_t>(t2, 1);
        w.T3 = std::max<int64_t>(t3, 0);
        return w;
    }

    // Newer mean minus older mean. The older window's sum is divided by the nominal T2
    // even when the window was cut at the oldest entry (B is 0 when nothing is left).
    float Difference(const THistory<float>& history) const {
        const int64_t size = static_cast<int64_t>(history.Size());
        const float a = SingleQuotient(SumAges(history, 0, T1 - 1), static_cast<double>(T1));
        const int64_t start = T1 + T3;
        const int64_t end = std::min(start + T2 - 1, size - 1);
        const float b = SingleQuotient(SumAges(history, start, end), static_cast<double>(T2));
        return SingleDifference(a, b);
    }
};
