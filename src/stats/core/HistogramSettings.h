#pragma once
// The histogram settings, read anew for every day.
#include <string>

struct THistogramSettings {
    int Bins = 20;                 // "Histogram"/"Bins", kept within 2..200
    double RocofThreshold = 0.001; // "Histogram"/"ROCOF Threshold"
    double DeltaThreshold = 0.01;  // "Histogram"/"Delta Threshold"
};

// The stored texts, with their defaults "20", "0.001" and "0.010".
std::string StoredBinsText();
std::string StoredRocofThresholdText();
std::string StoredDeltaThresholdText();

// Text that is not a number gives the default. The thresholds' sign is not checked.
THistogramSettings ReadHistogramSettings();
