#pragma once
// Turns what the pipeline and the triggers produce into messages for a publish port:
// every N-th reading, one message per record line, the active-trigger text when it
// changes. Runs on the packet path, so it only formats and hands over.
#include "DateTime.h"
#include "PublishPort.h"
#include "TriggerHost.h"

#include <cstdint>
#include <string>
#include <string_view>

// The services a monitor can hand its feed to at once.
enum TPublishSlot : int { psBroker = 0, psWeb = 1, PublishSlotCount = 2 };

class TPublishFeed {
public:
    // readingsEvery below 1 counts as 1. seq: where the readings are counted for their
    // "seq" (it outlives the feed, so a restart of publishing goes on counting); none: no
    // "seq".
    TPublishFeed(TPublishPort& port, int32_t readingsEvery, uint64_t* seq = nullptr);

    // Counts one accepted reading; true when it is one to publish (every N-th).
    bool CountReading();
    // A reading to publish, taken at t (UTC when useUTC, local time otherwise), with its
    // hourly data line and that line's occurrence in its hourly file.
    void Reading(TDateTime t, bool useUTC, std::string_view dataLine, uint32_t occurrence = 0);
    // One record line that was written, its texts in UTC when useUTC, local time otherwise.
    void Event(const TTriggerFields& fields, bool useUTC);
    // The status-bar text of the active triggers; sent only when it differs from the last.
    void ActiveText(const std::string& text);
    // The clock's status as a JSON object (ClockStatusJson), for the status message.
    void ClockStatus(const std::string& clockJson);

private:
    TPublishPort& FPort;
    int32_t FReadingsEvery;
    int32_t FReadingCount = 0;
    uint64_t* FSeq;
    // The local zone's offset, looked up again only when the quarter hour changes (no zone
    // changes its offset inside one).
    int64_t FOffsetSlot = -1;
    int64_t FOffsetMs = 0;
    std::string FLastActive;
    bool FActiveSent = false;
};
