#include "LocalZone.h"

#include <ctime>

namespace {
constexpr int64_t MsPerDayInt = 86400000;
}

int64_t TLocalZone::OffsetMsAt(int64_t utcMs) const {
    if (FFixedOffsetMs)
        return *FFixedOffsetMs;
    // Floor division, so instants before 1970 fall into the right second.
    const int64_t seconds = utcMs >= 0 ? utcMs / 1000 : -((-utcMs + 999) / 1000);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

int64_t TLocalZone::ToUtcMs(int64_t localMs, bool secondPass) const {
    // A zone changes its offset at most once within a day on either side, so the offsets
    // a day before and after are the only candidates.
    const int64_t before = OffsetMsAt(localMs - MsPerDayInt);
    const int64_t after = OffsetMsAt(localMs + MsPerDayInt);
    const int64_t early = localMs - before;
    const int64_t late = localMs - after;
    const bool earlyFits = OffsetMsAt(early) == before;
    const bool lateFits = OffsetMsAt(late) == after;
    if (earlyFits && lateFits && early != late) {
        const int64_t first = early < late ? early : late;
        const int64_t second = early < late ? late : early;
        return secondPass ? second : first;
    }
    if (lateFits && !earlyFits)
        return late;
    return early;
}
