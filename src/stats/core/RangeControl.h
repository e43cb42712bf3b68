#pragma once
// What a run of several days tells its caller and asks it: which day comes next, and
// whether to go on. Both are called between days, never in the middle of one, so a stop
// always leaves every output file with whole days only.
#include "DateTime.h"

class TRangeControl {
public:
    virtual ~TRangeControl() = default;
    // Before day k (1-based) of count.
    virtual void DayStarting(int k, int count, TDateTime day) = 0;
    // Asked before each day; true ends the range there.
    virtual bool StopWanted() = 0;
};
