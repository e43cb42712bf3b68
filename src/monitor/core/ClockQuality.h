#pragma once
// How good the system clock is, as the kernel's time discipline sees it, and the port the
// monitor reads it through (the kernel in the programs, a fake in tests).
#include <string>

struct TClockQuality {
    bool Readable = false; // false: the kernel could not be asked; Error says why
    bool Synchronised = false;
    double EstimatedErrorMs = 0;
    double MaximumErrorMs = 0;
    double OffsetMs = 0;
    // The pulse-per-second flags that are set ("signal time freq", "jitter" ...); empty
    // where no PPS source disciplines the clock.
    std::string Pps;
    std::string Error;

    // Same synchronisation and PPS state; the figures may differ.
    bool SameState(const TClockQuality& other) const {
        return Readable == other.Readable && Synchronised == other.Synchronised && Pps == other.Pps;
    }
};

class TClockQualitySource {
public:
    virtual ~TClockQualitySource() = default;
    // Asks once; never throws.
    virtual TClockQuality Read() = 0;
};
