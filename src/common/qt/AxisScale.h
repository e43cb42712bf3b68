#pragma once
// Tick maths of the chart's axes, kept apart from the painting so it can be tested alone.
#include "DateTime.h"

#include <string>
#include <vector>

// The smallest step of the form 1, 2 or 5 times a power of ten that is at least rough.
// Zero, negative or non-finite input gives 1.
double NiceStep(double rough);

// Multiples of step that lie within [min, max] (a hair of rounding allowed at both ends),
// ascending. Empty when step is not positive or max < min.
std::vector<double> ValueTicks(double min, double max, double step);

// Digits after the decimal separator that show every multiple of step exactly:
// 0.02 -> 2, 0.5 -> 1, 5 -> 0.
int StepDecimals(double step);

// The label of a value tick: the value with StepDecimals(step) decimals in the user's format.
std::string ValueTickLabel(double value, double step);

// The step of the time axis in whole seconds (1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min,
// 1, 2, 3, 6, 12 h, 1 day) that puts at most maxTicks labels on spanSeconds.
double TimeStepSeconds(double spanSeconds, int maxTicks);

// Date-times within [start, end] that are whole multiples of stepSeconds of the clock,
// ascending; each lands exactly on its second so its "hh:nn:ss" label is exact.
std::vector<TDateTime> TimeTicks(TDateTime start, TDateTime end, double stepSeconds);

// The label of a time tick, "hh:nn:ss" in the user's format.
std::string TimeTickLabel(TDateTime t);

struct TAxisRange {
    double Min = 0;
    double Max = 0;
};

// The range actually drawn for [min, max]: a flat range is opened around its value so a
// constant line is drawn in the middle instead of dividing by zero.
TAxisRange DrawableRange(double min, double max);

// The range of the given span centred on the middle of [min, max].
TAxisRange CentredSpan(double min, double max, double span);
