#pragma once
// Timers that run out on the global clock's tick count, checked when Poll() is called.
// Tests and simulated playback advance a TManualClock and call Poll() between packets,
// which is exactly when a window's timers could fire.
#include "MonitorPorts.h"

#include <cstdint>
#include <vector>

class TClockTimers : public TTimerFactory {
public:
    TClockTimers() = default;
    ~TClockTimers() override;
    TClockTimers(const TClockTimers&) = delete;
    TClockTimers& operator=(const TClockTimers&) = delete;

    std::unique_ptr<TTimer> CreateTimer(int intervalMs, std::function<void()> onTimer) override;

    // Fires every enabled timer whose period has run out, earliest first. A timer fires
    // at most once per call, even when several periods have passed.
    void Poll();
    // The tick at which the next enabled timer runs out; INT64_MAX when none will.
    int64_t NextDueMs() const;

private:
    class TClockTimer;
    friend class TClockTimer;
    void Forget(TClockTimer* timer);

    std::vector<TClockTimer*> FTimers;
};
