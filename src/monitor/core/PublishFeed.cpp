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
    case TPublishKind::Status:
        return "status";
    }
    return "";
}

TPublishFeed::TPublishFeed(TPublishPort& port, int32_t readingsEvery)
    : FPort(port), FReadingsEvery(readingsEvery < 1 ? 1 : readingsEvery) {}

bool TPublishFeed::CountReading() {
    if (++FReadingCount < FReadingsEvery)
        return false;
    FReadingCount = 0;
    return true;
}

void TPublishFeed::Reading(TDateTime t, bool useUTC, std::string_view dataLine) {
    const TDateTime utc = useUTC ? t : Clock().NowUTC();
    FPort.Publish({TPublishKind::Reading, ReadingPayload(utc, dataLine), utc});
}

void TPublishFeed::Event(const TTriggerFields& fields) {
    FPort.Publish({TPublishKind::Event, EventPayload(fields)});
}

void TPublishFeed::ClockStatus(const std::string& clockJson) {
    FPort.Publish({TPublishKind::Status, clockJson});
}

void TPublishFeed::ActiveText(const std::string& text) {
    if (FActiveSent && text == FLastActive)
        return;
    FActiveSent = true;
    FLastActive = text;
    FPort.Publish({TPublishKind::Active, text});
}
