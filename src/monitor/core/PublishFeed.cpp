#include "PublishFeed.h"

#include "Clock.h"
#include "PublishPayload.h"

const char* PublishTopicName(TPublishKind kind) {
    switch (kind) {
    case TPublishKind::Reading:
        return "reading";
    case TPublishKind::Event:
        return "event";
    case TPublishKind::Active:
        return "active";
    }
    return "";
}

TPublishFeed::TPublishFeed(TPublishPort& port, int32_t readingsEvery)
    : FPort(port), FReadingsEvery(readingsEvery < 1 ? 1 : readingsEvery) {}

void TPublishFeed::Reading(TDateTime t, bool useUTC, float f, float v, float D, float R) {
    if (++FReadingCount < FReadingsEvery)
        return;
    FReadingCount = 0;
    const TDateTime utc = useUTC ? t : Clock().NowUTC();
    FPort.Publish({TPublishKind::Reading, ReadingPayload(utc, f, v, D, R)});
}

void TPublishFeed::Event(const TTriggerFields& fields) {
    FPort.Publish({TPublishKind::Event, EventPayload(fields)});
}

void TPublishFeed::ActiveText(const std::string& text) {
    if (FActiveSent && text == FLastActive)
        return;
    FActiveSent = true;
    FLastActive = text;
    FPort.Publish({TPublishKind::Active, text});
}
