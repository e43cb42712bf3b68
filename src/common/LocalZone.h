#pragma once
// Local wall-clock time and UTC, both as ms since 1970-01-01 (local time counted as if
// the wall clock were UTC). Files the monitor wrote in local time are read back through
// this, so a reading gets the same UTC time as when it was published live.
#include <cstdint>
#include <optional>

class TLocalZone {
public:
    // fixedOffsetMs: the offset a clock keeps (TClock::FixedUtcOffsetMs); none: the
    // system's time zone with its changes over the year.
    explicit TLocalZone(std::optional<int64_t> fixedOffsetMs) : FFixedOffsetMs(fixedOffsetMs) {}

    // How far local time is ahead of UTC at that instant.
    int64_t OffsetMsAt(int64_t utcMs) const;
    // The instant whose local time is localMs. A local time that occurs twice (the hour
    // repeated when summer time ends) gives its first occurrence, or its second when
    // secondPass; one that never occurs (the hour skipped in spring) is taken with the
    // offset in force before the change.
    int64_t ToUtcMs(int64_t localMs, bool secondPass = false) const;

private:
    std::optional<int64_t> FFixedOffsetMs;
};
