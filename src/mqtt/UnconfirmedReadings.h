#pragma once
// The readings written to a connection that no round trip has confirmed yet. A QoS 0
// message leaves no trace once written: on a half-open link (no FIN, no RST) it goes
// into socket buffers and is gone. Only an answer from the broker to something written
// after it (a PUBACK, a PINGRESP) proves it arrived. So when the link is found lost, the
// readings since the last such answer are the ones that may be missing, and their time
// range is what a downstream backfill has to ask for.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

class TUnconfirmedReadings {
public:
    // A point in the stream of written readings.
    using TMark = uint64_t;

    struct TLoss {
        uint64_t Count = 0;
        int64_t FirstUtcMs = 0; // ms since 1970-01-01 UTC
        int64_t LastUtcMs = 0;
    };

    // One reading written to the connection.
    void Written(int64_t utcMs);
    // Everything written so far: take it when something is sent that the broker answers.
    TMark Mark() const { return FWritten; }
    // The answer to what was sent at mark came back: the readings up to it arrived.
    void Confirm(TMark mark);
    // The connection is gone: the readings no answer confirmed, and the ledger starts
    // empty. Nothing when every reading was confirmed.
    std::optional<TLoss> TakeLoss();

    uint64_t Waiting() const { return FWaiting.size(); }

private:
    struct TEntry {
        TMark Position;
        int64_t UtcMs;
    };
    std::deque<TEntry> FWaiting;
    TMark FWritten = 0;
};

// "2026-12-14T18:30:01.100Z"
std::string UtcMsText(int64_t utcMs);
