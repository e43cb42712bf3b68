#pragma once
// Turns what the pipeline and the triggers produce into messages for a publish port:
// every N-th reading, one message per record line, the active-trigger text when it
// changes. Runs on the packet path, so it only formats and hands over.
#include "DateTime.h"
#include "PublishPort.h"
#include "TriggerHost.h"

#include <cstdint>
#include <string>

class TPublishFeed {
public:
    // readingsEvery below 1 counts as 1.
    TPublishFeed(TPublishPort& port, int32_t readingsEvery);

    // One accepted reading at t (UTC when useUTC, local time otherwise); v 0 = no voltage.
    void Reading(TDateTime t, bool useUTC, float f, float v, float D, float R);
    // One record line that was written.
    void Event(const TTriggerFields& fields);
    // The status-bar text of the active triggers; sent only when it differs from the last.
    void ActiveText(const std::string& text);

private:
    TPublishPort& FPort;
    int32_t FReadingsEvery;
    int32_t FReadingCount = 0;
    std::string FLastActive;
    bool FActiveSent = false;
};
