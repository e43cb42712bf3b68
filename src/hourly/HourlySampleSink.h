#pragma once
// Where ScanHourlyFile hands over a file's valid samples.
#include "DataLine.h"
#include <cstddef>

class THourlySampleSink {
public:
    virtual ~THourlySampleSink() = default;
    // The size of the file about to be read, before its first sample, so that room for its
    // samples can be made at once. Only a hint: the file may still grow, and not every line
    // need be a sample.
    virtual void ExpectFileBytes(std::size_t bytes) { (void)bytes; }
    // The next samples of the file, in the file's order.
    virtual void Take(const TDataSample* samples, std::size_t count) = 0;
    // Forget every sample taken from the file so far: it is read again from its start.
    virtual void Restart() = 0;
};
