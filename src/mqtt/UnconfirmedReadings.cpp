/*
 * Records each written reading with a rising position, drops those covered by a confirmed mark,
 * and on loss sums up the rest as a count and a time range.
 */
#include "UnconfirmedReadings.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

void TUnconfirmedReadings::Written(int64_t utcMs) {
    // Positions start at 1, so a mark of 0 taken before any write confirms nothing.
    FWaiting.push_back({++FWritten, utcMs});
}

void TUnconfirmedReadings::Confirm(TMark mark) {
    // If readings 1 to 5 were written and the mark was 3, confirming it leaves 4 and 5. An older
    // mark removes nothing more.
    while (!FWaiting.empty() && FWaiting.front().Position <= mark)
        FWaiting.pop_front();
}

std::optional<TUnconfirmedReadings::TLoss> TUnconfirmedReadings::TakeLoss() {
    if (FWaiting.empty())
        return std::nullopt;
    TLoss loss{FWaiting.size(), FWaiting.front().UtcMs, FWaiting.front().UtcMs};
    // A clock step can put a later reading before an earlier one: the range covers both.
    for (const TEntry& e : FWaiting) {
        loss.FirstUtcMs = std::min(loss.FirstUtcMs, e.UtcMs);
        loss.LastUtcMs = std::max(loss.LastUtcMs, e.UtcMs);
    }
    FWaiting.clear();
    return loss;
}

std::string UtcMsText(int64_t utcMs) {
    // This keeps ms in 0..999 for times before 1970. For -1, ms is 999 and seconds is -1, which
    // gives 1969-12-31T23:59:59.999Z.
    const int64_t ms = ((utcMs % 1000) + 1000) % 1000;
    const std::time_t seconds = static_cast<std::time_t>((utcMs - ms) / 1000);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                  static_cast<int>(ms));
    return text;
}
