/*
 * Gives every caller one time source, chosen by Clock(): the calling thread's clock if
 * SetThreadClock set one, otherwise the clock SetClock set, otherwise a static system clock. The
 * system clock reads std::chrono's system_clock for UTC and its steady_clock for ticks and
 * microseconds. The manual clock holds whole milliseconds and moves only through SetUTC or
 * AdvanceMs. Both turn Unix-epoch milliseconds into TDateTime through UnixMsToDateTime.
 */
#include "Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {
// Null means no replacement is set, and Clock() falls back to the system clock.
TClock* GClock = nullptr;
} // namespace

TDateTime TSystemClock::NowUTC() const {
    const auto now = std::chrono::system_clock::now();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return UnixMsToDateTime(ms);
}

TDateTime TSystemClock::NowLocal() const {
    const auto now = std::chrono::system_clock::now();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    // localtime_r reports the zone's offset in seconds in tm_gmtoff. For example, −18000 at five
    // hours behind UTC takes 18,000,000 ms off the instant before it is converted.
    return UnixMsToDateTime(ms + static_cast<int64_t>(local.tm_gmtoff) * 1000);
}

int64_t TSystemClock::TickMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The base version builds microseconds from NowUTC, so it has only millisecond resolution: a
// reading of N ms gives N×1000.
int64_t TClock::UtcUs() const {
    return DateTimeToUnixMs(NowUTC()) * 1000;
}

int64_t TSystemClock::UtcUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t TSystemClock::MonotonicUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Both values are rounded to whole milliseconds; an offset of 5.5 hours becomes 19,800,000 ms.
TManualClock::TManualClock(TDateTime utc, double localOffsetHours)
    : FUtcMs(std::llround(utc * MsPerDay)),
      FLocalOffsetMs(std::llround(localOffsetHours * 3600000.0)) {}

TDateTime TManualClock::NowUTC() const {
    return static_cast<double>(FUtcMs) / MsPerDay;
}

TDateTime TManualClock::NowLocal() const {
    return static_cast<double>(FUtcMs + FLocalOffsetMs) / MsPerDay;
}

void TManualClock::SetUTC(TDateTime utc) {
    // Only the calendar time moves; the tick count stays where it is.
    FUtcMs = std::llround(utc * MsPerDay);
}

void TManualClock::AdvanceMs(int64_t ms) {
    FTickMs += ms;
    FUtcMs += ms;
}

namespace {
// Each thread has its own pointer, and Clock() checks it before GClock.
thread_local TClock* GThreadClock = nullptr;
}

TClock& Clock() {
    static TSystemClock systemClock;
    if (GThreadClock)
        return *GThreadClock;
    return GClock ? *GClock : systemClock;
}

void SetThreadClock(TClock* clock) {
    GThreadClock = clock;
}

void SetClock(TClock* clock) {
    GClock = clock;
}

TDateTime CurrentTime(bool useUTC) {
    return useUTC ? Clock().NowUTC() : Clock().NowLocal();
}
