#pragma once
// Where ScanHourlyFile hands over a file's valid samples.
#include "DataLine.h"
#include <cstddef>

class THourlySampleSink {
public:
    virtual ~THourlySampleSink() = default;
    // The next samples of the file, in the file's order.
    virtual void Take(const TDataSample* samples, std::size_t count) = 0;
    // Forget every sample taken from the file so far: it is read again from its start.
    virtual void Restart() = 0;
};
