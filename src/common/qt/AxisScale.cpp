/*
 * Turns ranges into axis ticks: value steps of 1, 2 or 5 times a power of ten, time steps from a
 * fixed ladder, labels in the user's format, and drawable ranges for flat or invalid data. Tick
 * lists are dropped once they would run past about 10000 entries.
 */
#include "AxisScale.h"

#include "DateTimeFormat.h"
#include "FormatSettings.h"
#include "NumberFormat.h"

#include <cmath>

double NiceStep(double rough) {
    if (!(rough > 0) || !std::isfinite(rough))
        return 1;
    // Example: rough 37 gives power 10; 10 and 20 fall short, so 50 is returned.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double mantissa : {1.0, 2.0, 5.0, 10.0}) {
        // A relative tolerance keeps 0.3 from becoming 0.5 because of 0.30000000000000004.
        if (mantissa * power >= rough * (1 - 1e-9))
            return mantissa * power;
    }
    return 10 * power;
}

std::vector<double> ValueTicks(double min, double max, double step) {
    std::vector<double> ticks;
    if (!(step > 0) || !(max >= min) || !std::isfinite(min) || !std::isfinite(max))
        return ticks;
    const double tolerance = step * 1e-6;
    // Example: min 0.95, max 3.1 and step 1 give first 1 and last 3, so the ticks are 1, 2 and 3;
    // the tolerance keeps a min of 0.9999999 from dropping the 1.
    const double first = std::ceil((min - tolerance) / step);
    const double last = std::floor((max + tolerance) / step);
    if (last - first > 10000) // a step far too small for the range: draw nothing
        return ticks;
    for (double k = first; k <= last; ++k) {
        const double v = k * step;
        ticks.push_back(std::abs(v) < tolerance ? 0.0 : v);
    }
    return ticks;
}

int StepDecimals(double step) {
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    int decimals = 0;
    double scaled = step;
    // Multiplies by ten until the step is whole within a relative hair: 0.25 becomes 2.5, then 25,
    // giving 2 decimals, at most 12.
    while (decimals < 12 && std::abs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, scaled)) {
        scaled *= 10;
        ++decimals;
    }
    return decimals;
}

std::string ValueTickLabel(double value, double step) {
    const int decimals = StepDecimals(step);
    std::string picture = "0";
    if (decimals > 0)
        picture.append(1, '.').append(static_cast<std::size_t>(decimals), '0');
    return FormatFloat(picture, value, UserFormat());
}

double TimeStepSeconds(double spanSeconds, int maxTicks) {
    static constexpr double steps[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,
                                       600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    if (maxTicks < 1)
        maxTicks = 1;
    for (double step : steps) {
        // Takes the first ladder step that gives at most maxTicks intervals: a 3600 s span with 8
        // ticks rejects 300 (12 intervals) and takes 600 (6).
        if (spanSeconds / step <= maxTicks)
            return step;
    }
    // Longer spans get a nice number of whole days instead.
    return NiceStep(spanSeconds / maxTicks / 86400) * 86400;
}

std::vector<TDateTime> TimeTicks(TDateTime start, TDateTime end, double stepSeconds) {
    std::vector<TDateTime> ticks;
    if (!(stepSeconds >= 1) || !(end >= start))
        return ticks;
    // Whole milliseconds of the clock avoid the drift of adding a step fraction of a day.
    const double stepMs = std::round(stepSeconds * 1000);
    const double startMs = std::round(start * MsPerDay);
    const double endMs = std::round(end * MsPerDay);
    // The first tick is the first multiple of the step at or after start, counted from the clock's
    // zero.
    double ms = std::ceil(startMs / stepMs) * stepMs;
    if ((endMs - ms) / stepMs > 10000)
        return ticks;
    for (; ms <= endMs; ms += stepMs)
        ticks.push_back(ms / MsPerDay);
    return ticks;
}

std::string TimeTickLabel(TDateTime t) {
    return FormatDateTime("hh:nn:ss", t, UserFormat());
}

TAxisRange DrawableRange(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max) || max < min)
        return {0, 1};
    // A range wider than a billionth of its magnitude is kept as it is; otherwise a flat range at
    // 5 becomes 4.995 to 5.005.
    if (max - min > 1e-9 * std::max(1.0, std::abs(max)))
        return {min, max};
    const double middle = (min + max) / 2;
    const double half = std::max(std::abs(middle) * 0.001, 0.001);
    return {middle - half, middle + half};
}

TAxisRange CentredSpan(double min, double max, double span) {
    const double middle = (max + min) / 2;
    const double half = span / 2;
    return {middle - half, middle + half};
}
