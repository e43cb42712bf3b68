/*
 * Reads the kernel's time discipline once through ntp_adjtime and turns its answer into a
 * TClockQuality. Read makes the call and Decode, being static and apart from it, does all the
 * interpretation, so the decoding can also be fed with given values.
 */
#include "KernelClockQuality.h"

#include <sys/timex.h>

#include <cerrno>
#include <cstring>

TClockQuality TKernelClockQuality::Read() {
    timex tx{};
    tx.modes = 0; // read only
    const int result = ntp_adjtime(&tx);
    // A failed call returns a default quality that carries only the error text; Decode is not
    // reached.
    if (result < 0) {
        TClockQuality unreadable;
        unreadable.Error = std::string("ntp_adjtime failed: ") + std::strerror(errno);
        return unreadable;
    }
    return Decode(result, tx.status, tx.esterror, tx.maxerror, tx.offset);
}

TClockQuality TKernelClockQuality::Decode(int result, int status, long estimatedErrorUs,
                                          long maximumErrorUs, long offset) {
    TClockQuality q;
    q.Readable = true;
    // Both must hold: a result other than TIME_ERROR and a clear STA_UNSYNC bit.
    q.Synchronised = result != TIME_ERROR && (status & STA_UNSYNC) == 0;
    q.EstimatedErrorMs = static_cast<double>(estimatedErrorUs) / 1000.0;
    q.MaximumErrorMs = static_cast<double>(maximumErrorUs) / 1000.0;
    // For example an offset of 2500000 with STA_NANO set, or 2500 without it, both give 2.5 ms.
    q.OffsetMs = static_cast<double>(offset) / ((status & STA_NANO) != 0 ? 1e6 : 1e3);
    const struct {
        int Flag;
        const char* Name;
    } ppsFlags[] = {{STA_PPSSIGNAL, "signal"}, {STA_PPSTIME, "time"},     {STA_PPSFREQ, "freq"},
                    {STA_PPSJITTER, "jitter"}, {STA_PPSWANDER, "wander"}, {STA_PPSERROR, "error"}};
    // The names of the set PPS flags, in table order and separated by single spaces, such as
    // "signal jitter"; empty when none is set.
    for (const auto& f : ppsFlags)
        if ((status & f.Flag) != 0)
            q.Pps += (q.Pps.empty() ? "" : " ") + std::string(f.Name);
    return q;
}
