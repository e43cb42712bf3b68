#pragma once
// The clock of a replay: it shows the recorded time stamp of the reading being replayed,
// and its tick count is that time in milliseconds, so delay timers run out on recorded
// time. UTC and local time read the same: the recording already chose one of them.
#include "Clock.h"

#include <cstdint>

class TReplayClock : public TClock {
public:
    TDateTime NowUTC() const override { return FNow; }
    TDateTime NowLocal() const override { return FNow; }
    int64_t TickMs() const override { return FMs; }

    void SetMs(int64_t ms) {
        FMs = ms;
        FNow = static_cast<double>(ms) / MsPerDay;
    }

private:
    int64_t FMs = 0;
    TDateTime FNow = 0;
};
