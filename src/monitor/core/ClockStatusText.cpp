/*
 * Turns the clock status into the status bar text and the JSON clock object. Figures are formatted
 * with three decimals in the machine format, and values that are not known become JSON null.
 */
#include "ClockStatusText.h"

#include "FormatSettings.h"
#include "NumberFormat.h"
#include "PublishPayload.h"

#include <algorithm>
#include <cmath>

namespace {

std::string Ms(double ms) {
    return FormatFloat("0.000", ms, MachineFormat());
}

std::string MsOrNull(bool known, double ms) {
    return known ? Ms(ms) : "null";
}

std::string TimeOrNull(TDateTime utc) {
    return utc != 0 ? "\"" + IsoUtcText(utc) + "\"" : "null";
}

} // namespace

std::string ClockPanelText(const TClockQuality& quality) {
    if (!quality.Synchronised)
        return "Clock not synchronised";
    // An error bound: rounded up, never down to a promise the clock does not keep.
    const double ms = quality.EstimatedErrorMs;
    // From 1 ms on, whole milliseconds are rounded up: 2.1 gives "±3 ms".
    if (ms >= 1.0)
        return "Clock \u00b1" + FormatFloat("0", std::ceil(ms), MachineFormat()) + " ms";
    // Below 1 ms, tenths are rounded up with a floor of one tenth: 0.12 gives "±0.2 ms" and 0
    // gives "±0.1 ms". The 1e-9 keeps a product that floating-point error puts just above a whole
    // tenth from rising one more tenth.
    const double tenths = std::max(1.0, std::ceil(ms * 10.0 - 1e-9));
    return "Clock \u00b1" + FormatFloat("0.0", tenths / 10.0, MachineFormat()) + " ms";
}

std::string ClockStatusJson(const TClockStatus& status) {
    const TClockQuality& q = status.Quality;
    const TLinkDelayFigures& d = status.LinkDelay;
    std::string json = "{\"synchronised\": ";
    // synchronised is printed even when Readable is false; only the figures below become null.
    json += q.Synchronised ? "true" : "false";
    json += ", \"estimated_error_ms\": " + MsOrNull(q.Readable, q.EstimatedErrorMs);
    json += ", \"maximum_error_ms\": " + MsOrNull(q.Readable, q.MaximumErrorMs);
    json += ", \"offset_ms\": " + MsOrNull(q.Readable, q.OffsetMs);
    json += ", \"pps\": " + JsonString(q.Pps);
    json += ", \"read_at\": " + TimeOrNull(status.QualityReadUtc);
    json += ", \"last_step_ms\": " + MsOrNull(status.Stepped, status.LastStepMs);
    // The step time stays null until a step has been seen, whatever LastStepUtc holds.
    json += ", \"last_step_at\": " + (status.Stepped ? TimeOrNull(status.LastStepUtc) : "null");
    json += ", \"link_delay_ms\": ";
    if (d.Count == 0)
        json += "null";
    else
        json += "{\"p50\": " + Ms(d.P50Ms) + ", \"p99\": " + Ms(d.P99Ms) +
                ", \"max\": " + Ms(d.MaxMs) + ", \"packets\": " + std::to_string(d.Count) + "}";
    json += "}";
    return json;
}
