#pragma once
// The floor of day processing: the hourly files mapped into memory and every field of
// every line parsed into the day's sums, extremes and threshold values, with none of the
// checks, messages or output of the real thing. What reading a day cannot beat.
#include <cstdint>
#include <string>
#include <vector>

struct TFloorResult {
    int64_t Samples = 0;
    double FreqSum = 0;
    double FreqMin = 1e9;
    double FreqMax = -1e9;
    int64_t OverThreshold = 0;
};

// The files split over threads (1: all on the calling thread).
TFloorResult FloorPass(const std::vector<std::string>& files, unsigned threads);
