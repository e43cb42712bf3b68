/*
 * Turns pipeline output into TPublishMessage values and hands each straight to the port. Readings
 * are thinned by CountReading, which the caller asks before Reading; they are then shifted to UTC
 * and numbered from the shared counter. Events get their pick-up time in UTC, and the active text
 * goes out only when it changes.
 */
#include "PublishFeed.h"

#include "Clock.h"
#include "LocalZone.h"
#include "PublishPayload.h"

namespace {
// A quarter hour in ms; the local offset is looked up once per such slot of the current time, and
// the initial slot of -1 forces the first lookup.
constexpr int64_t OffsetSlotMs = 15 * 60 * 1000;
}

const char* PublishTopicName(TPublishKind kind) {
    switch (kind) {
    case TPublishKind::Reading:
        return "reading";
    case TPublishKind::Event:
        return "event";
    case TPublishKind::Active:
        return "active";
    case TPublishKind::Status:
        return "status";
    }
    // Reached only for a value outside the four kinds.
    return "";
}

TPublishFeed::TPublishFeed(TPublishPort& port, int32_t readingsEvery, uint64_t* seq)
    : FPort(port), FReadingsEvery(readingsEvery < 1 ? 1 : readingsEvery), FSeq(seq) {}

bool TPublishFeed::CountReading() {
    // With readingsEvery 3 the calls return false, false, true, then start over; with 1 every call
    // returns true.
    if (++FReadingCount < FReadingsEvery)
        return false;
    FReadingCount = 0;
    return true;
}

// A local time becomes UTC by the offset in force now, the same instant the hourly line
// names: a reading sent again later from the file gets the same time, to the millisecond.
void TPublishFeed::Reading(TDateTime t, bool useUTC, std::string_view dataLine,
                           uint32_t occurrence) {
    TDateTime utc = t;
    if (!useUTC) {
        const int64_t nowMs = DateTimeToUnixMs(Clock().NowUTC());
        if (nowMs / OffsetSlotMs != FOffsetSlot) {
            FOffsetSlot = nowMs / OffsetSlotMs;
            FOffsetMs = TLocalZone(Clock().FixedUtcOffsetMs()).OffsetMsAt(nowMs);
        }
        utc = UnixMsToDateTime(DateTimeToUnixMs(t) - FOffsetMs);
    }
    // Pre-incremented, so the first reading gets 1; without a counter seq is 0, which leaves "seq"
    // out of the payload.
    const uint64_t seq = FSeq ? ++*FSeq : 0;
    FPort.Publish({TPublishKind::Reading, ReadingPayload(utc, dataLine, seq, occurrence), utc});
}

void TPublishFeed::Event(const TTriggerFields& fields, bool useUTC) {
    std::optional<TDateTime> start = RecordStartTime(fields);
    if (start && !useUTC) {
        // Unlike readings, the zone is asked about this very time through ToUtcMs rather than
        // using the cached offset of the current quarter hour.
        const TLocalZone zone(Clock().FixedUtcOffsetMs());
        start = UnixMsToDateTime(zone.ToUtcMs(DateTimeToUnixMs(*start)));
    }
    FPort.Publish({TPublishKind::Event, EventPayload(fields, start)});
}

void TPublishFeed::ClockStatus(const std::string& clockJson) {
    FPort.Publish({TPublishKind::Status, clockJson});
}

void TPublishFeed::ActiveText(const std::string& text) {
    // FActiveSent lets the very first text through even when it is empty, like the initial
    // FLastActive.
    if (FActiveSent && text == FLastActive)
        return;
    FActiveSent = true;
    FLastActive = text;
    FPort.Publish({TPublishKind::Active, text});
}
