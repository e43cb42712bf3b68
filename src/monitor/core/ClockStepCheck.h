#pragma once
// Catches a step of the wall clock: the wall clock against the monotonic clock, which no
// setting of the time moves. Their difference stays put while the clock runs or is slewed
// (both follow the kernel's frequency correction) and jumps when the time is set, by hand,
// by an NTP step or at a leap second. Runs for every reading, so it is a subtraction and
// two compares.
#include <cstdint>

class TClockStepCheck {
public:
    static constexpr int64_t ThresholdUs = 100000; // a jump of more than 100 ms either way

    // The jump since the previous check in microseconds, or 0 when there was none beyond
    // the threshold (or this is the first check).
    int64_t Check(int64_t wallUs, int64_t monotonicUs) {
        const int64_t offset = wallUs - monotonicUs;
        const int64_t jump = offset - FOffsetUs;
        const bool first = !FStarted;
        FStarted = true;
        FPreviousOffsetUs = FOffsetUs;
        FOffsetUs = offset;
        if (first || (jump <= ThresholdUs && jump >= -ThresholdUs))
            return 0;
        return jump;
    }

    // A second look at a jump Check reported, from two clocks read with nothing in between:
    // a thread held up between the two reads of the check (a busy machine) looks like a
    // step and is none. Returns the jump confirmed against the offset before the suspect
    // check, or 0; either way the check goes on from this offset.
    int64_t Confirm(int64_t wallUs, int64_t monotonicUs) {
        const int64_t offset = wallUs - monotonicUs;
        const int64_t jump = offset - FPreviousOffsetUs;
        FOffsetUs = offset;
        return jump <= ThresholdUs && jump >= -ThresholdUs ? 0 : jump;
    }

private:
    int64_t FOffsetUs = 0;
    int64_t FPreviousOffsetUs = 0;
    bool FStarted = false;
};
