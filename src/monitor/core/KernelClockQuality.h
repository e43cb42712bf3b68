#pragma once
// Platform file (Linux, glibc): the clock's quality from ntp_adjtime with no modes set,
// which only reads the kernel's time discipline and needs no privilege. chrony,
// systemd-timesyncd, ntpd and a PPS driver all report through it.
#include "ClockQuality.h"

class TKernelClockQuality : public TClockQualitySource {
public:
    TClockQuality Read() override;

    // What one answer of ntp_adjtime means: result is its return value (TIME_ERROR when
    // the clock is unsynchronised), status its STA_ flags; the errors are microseconds, the
    // offset nanoseconds when STA_NANO is set and microseconds otherwise.
    static TClockQuality Decode(int result, int status, long estimatedErrorUs, long maximumErrorUs,
                                long offset);
};
