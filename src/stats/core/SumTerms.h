#pragma once
// A sample's terms of the day's sums, kept to be added later in the file's order.
#include "DayStats.h"
#include <vector>

// Volt is 0 for a sample without a positive voltage: the voltage sum starts at +0 and only
// grows, so adding +0 leaves it exactly as it was, and the terms need no test when added.
struct TSumTerms {
    double Freq;
    double Volt;
};

inline TSumTerms SumTermsOf(double freq, double volt) {
    return {freq, volt > 0 ? volt : 0.0};
}

// The same sums as AddSample of each term's sample would make, in the terms' order.
inline void AddSumTerms(TDayStats& day, const std::vector<TSumTerms>& terms) {
    for (const TSumTerms& t : terms) {
        day.AddFreqSums(t.Freq);
        day.AddVoltSum(t.Volt);
    }
}
