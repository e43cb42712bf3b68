/*
 * LiveStatusKey turns a status into a string. The key must change when something the live page
 * shows as state changes, and must stay the same for time and readings. Each case starts from a
 * quiet status and makes one change. A second test checks that counts placed next to each other in
 * the key cannot blur together.
 */
#include "LiveStatusKey.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// This is the base status every case changes from: online, nothing pending, and the text shown
// when no trigger is active.
TWebStatus Quiet() {
    TWebStatus s;
    s.NowUtc = 45000;
    s.Online = true;
    s.ActiveTriggers = "No active triggers";
    return s;
}

TEST(LiveStatusKey, ChangesWithWhatThePageShowsAndNothingElse) {
    struct TCase {
        const char* What;
        std::function<void(TWebStatus&)> Change;
        bool Shown;
    };
    // Shown true means the key must differ from the quiet one; false means it must stay the same.
    const TCase cases[] = {
        {"link offline", [](TWebStatus& s) { s.Online = false; }, true},
        {"bad packets", [](TWebStatus& s) { ++s.BadPackets; }, true},
        {"pending writes", [](TWebStatus& s) { s.PendingWrites = 3; }, true},
        {"dropped writes", [](TWebStatus& s) { s.DroppedWrites = 1; }, true},
        {"active triggers", [](TWebStatus& s) { s.ActiveTriggers = "Over Freq"; }, true},
        {"frequency alarm", [](TWebStatus& s) { s.FreqAlarm = true; }, true},
        {"delta alarm", [](TWebStatus& s) { s.DeltaAlarm = true; }, true},
        {"VT ROC alarm", [](TWebStatus& s) { s.VtRocAlarm = true; }, true},
        {"volts alarm", [](TWebStatus& s) { s.VoltsAlarm = true; }, true},
        // Each batch carries the readings; the clock moves on its own.
        {"time", [](TWebStatus& s) { s.NowUtc += 1; }, false},
        {"newest reading", [](TWebStatus& s) { s.Last = TWebReading{45000, "{}", 60, 120, 0, 0}; },
         false},
        {"reading count", [](TWebStatus& s) { s.Readings += 60; }, false},
    };
    const std::string before = LiveStatusKey(Quiet());
    for (const TCase& c : cases) {
        TWebStatus changed = Quiet();
        c.Change(changed);
        EXPECT_EQ(LiveStatusKey(changed) != before, c.Shown) << c.What;
    }
}

TEST(LiveStatusKey, CountsDoNotRunIntoEachOther) {
    // 1 bad packet and 12 pending against 11 bad packets and 2 pending.
    TWebStatus a = Quiet(), b = Quiet();
    a.BadPackets = 1;
    a.PendingWrites = 12;
    b.BadPackets = 11;
    b.PendingWrites = 2;
    EXPECT_NE(LiveStatusKey(a), LiveStatusKey(b));
}

} // namespace
