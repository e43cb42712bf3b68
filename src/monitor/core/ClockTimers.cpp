/*
 * Timers made by TClockTimers keep a due tick and fire only from Poll, which reads the global
 * clock. The owner keeps raw pointers to its live timers. Each timer removes itself from that list
 * when destroyed, and when the owner goes first it detaches the timers still alive, so neither
 * side calls into a destroyed object.
 */
#include "ClockTimers.h"

#include "Clock.h"

#include <algorithm>
#include <limits>

class TClockTimers::TClockTimer : public TTimer {
public:
    TClockTimer(TClockTimers& owner, int intervalMs, std::function<void()> onTimer)
        : FOwner(&owner), FInterval(intervalMs), FOnTimer(std::move(onTimer)) {}
    ~TClockTimer() override {
        if (FOwner)
            FOwner->Forget(this);
    }

    bool Enabled() const override { return FEnabled; }
    void SetEnabled(bool enabled) override {
        // Enabling restarts the period from now; enabling a timer that is already enabled keeps
        // its due tick.
        if (enabled && !FEnabled)
            FDueMs = Clock().TickMs() + FInterval;
        FEnabled = enabled;
    }
    int Interval() const override { return FInterval; }
    void SetInterval(int ms) override {
        if (ms == FInterval)
            return;
        FInterval = ms;
        // A new interval restarts the period of an enabled timer; a disabled one gets its due tick
        // when enabled.
        if (FEnabled)
            FDueMs = Clock().TickMs() + FInterval;
    }

    // An interval of 0 or less never fires and is left out of NextDueMs.
    bool Armed() const { return FEnabled && FInterval > 0; }
    bool IsDue(int64_t now) const { return Armed() && now >= FDueMs; }
    int64_t DueMs() const { return FDueMs; }
    void Fire(int64_t now) {
        // The next period counts from the firing tick, so missed periods are dropped; for example,
        // due at 1000 with interval 500 and polled at 2300, the next due tick is 2800.
        FDueMs = now + FInterval;
        if (FOnTimer)
            FOnTimer();
    }
    void Detach() { FOwner = nullptr; }

private:
    TClockTimers* FOwner;
    int FInterval;
    std::function<void()> FOnTimer;
    bool FEnabled = false;
    int64_t FDueMs = 0;
};

TClockTimers::~TClockTimers() {
    for (TClockTimer* timer : FTimers)
        timer->Detach();
}

std::unique_ptr<TTimer> TClockTimers::CreateTimer(int intervalMs, std::function<void()> onTimer) {
    auto timer = std::make_unique<TClockTimer>(*this, intervalMs, std::move(onTimer));
    FTimers.push_back(timer.get());
    return timer;
}

void TClockTimers::Forget(TClockTimer* timer) {
    FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), timer), FTimers.end());
}

int64_t TClockTimers::NextDueMs() const {
    int64_t next = std::numeric_limits<int64_t>::max();
    for (const TClockTimer* timer : FTimers)
        if (timer->Armed())
            next = std::min(next, timer->DueMs());
    return next;
}

void TClockTimers::Poll() {
    const int64_t now = Clock().TickMs();
    std::vector<TClockTimer*> due;
    for (TClockTimer* timer : FTimers)
        if (timer->IsDue(now))
            due.push_back(timer);
    // stable_sort keeps creation order among timers due at the same tick.
    std::stable_sort(due.begin(), due.end(), [](const TClockTimer* a, const TClockTimer* b) {
        return a->DueMs() < b->DueMs();
    });
    for (TClockTimer* timer : due) {
        // A handler may wait (and poll again) or drop timers: fire only what is still here
        // and still due.
        if (std::find(FTimers.begin(), FTimers.end(), timer) == FTimers.end())
            continue;
        // The clock is read again for each timer, since an earlier handler may have advanced it or
        // changed this timer.
        const int64_t current = Clock().TickMs();
        if (timer->IsDue(current))
            timer->Fire(current);
    }
}
