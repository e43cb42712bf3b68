#pragma once
// What the hub knows of one site's readings: the ranges the store holds for sure, the
// gaps still to fetch from the site's files, and the backfill that fetches them.
//
// A range is complete only once the store committed it. Live readings that follow each
// other in "seq" prove that nothing lies between them, so their stretch counts as
// complete up to the newest one committed. Anything else that breaks the stretch (a jump
// in seq, a new run, a lost broker link, a site that went offline, a failed flush, the
// hub's own start) leaves a gap that backfill must fill.
#include "HubTypes.h"
#include "RangeSet.h"

#include <optional>
#include <string>
#include <vector>

// One backfill request and what has come of it.
struct THubBackfill {
    std::string Id;
    THubRange Range;
    THubTimeMs LastActivityMs = 0;
    uint64_t Received = 0;
    bool InBuffer = false; // some of its readings wait in the store's buffer
    bool Failed = false;   // some were lost, or the reply was refused or short
    bool Ended = false;
};

// A stretch of live readings whose seq ran on without a break, to be checked against the
// store: whole when it holds Expected readings in Range.
struct THubSeqSpan {
    THubRange Range;
    uint64_t Expected = 0;
    bool operator==(const THubSeqSpan&) const = default;
};

class THubSiteTracker {
public:
    // What the store knew at the hub's start. Readings before the first complete range
    // are never asked for: the hub does not copy a site's whole history.
    void Load(const std::vector<THubRange>& complete, std::optional<THubTimeMs> newestMs);
    bool Loaded() const { return FLoaded; }

    // A live reading passed to the store. False when it is older than the newest one
    // (a duplicate or a late delivery) and so says nothing about gaps. With a shared
    // subscription (shared) the hub sees only part of the site's readings: stretches of
    // seq are then collected for TakeSeqSpans instead of counting as complete once flushed.
    bool OnLiveReading(THubTimeMs timeMs, std::optional<uint64_t> seq, bool shared);
    // The stretches since the last call (the one still running is cut at its newest
    // reading and goes on from there).
    std::vector<THubSeqSpan> TakeSeqSpans();
    // What the store said of a span: whole, or not (then it is a gap).
    void OnSeqSpanChecked(const THubSeqSpan& span, bool whole);
    // The site's run id, from its status or a batch; a different one breaks the stretch.
    // Returns true when it changed.
    bool OnRun(const std::string& run);
    void OnOnline(bool online);
    bool Online() const { return FOnline; }
    // Readings may have been lost on the way; only seq can prove they were not.
    void OnLinkBroken();
    // The hub hears the site's live readings from sinceMs on (its clock): its link to the
    // broker came up then. What the site recorded after the newest reading the hub took
    // (or, before the first, after what the store holds) up to then is a gap, even if the
    // site sends nothing more that would reveal it.
    void OnListening(THubTimeMs sinceMs);
    // Live readings in range the hub could not take (above the site's rate): a gap, so
    // they are fetched from the site's files. Never before the hub first knew the site,
    // so a flood stamped far in the past cannot make it copy the site's whole history.
    void OnDropped(THubRange range);

    // The store committed (or dropped) everything buffered so far.
    void OnFlush(bool committed);

    // The next piece to ask for (the earliest gap, at most pieceMs long), or nullopt.
    std::optional<THubRange> NextPiece(THubTimeMs pieceMs) const;
    void StartBackfill(std::string id, THubRange range, THubTimeMs nowMs);
    THubBackfill* Backfill() { return FBackfill ? &*FBackfill : nullptr; }
    const THubBackfill* Backfill() const { return FBackfill ? &*FBackfill : nullptr; }
    // Backfilled readings of the request went into the store's buffer.
    void OnBackfillReadings(uint64_t count, THubTimeMs nowMs);
    // The end arrived: count is what the site sent. Completes the range when all of it
    // came and is committed.
    void OnBackfillEnd(uint64_t count, THubTimeMs nowMs);
    // Drops the request; its range stays a gap.
    void AbandonBackfill();
    // The request is over (completed or failed); the caller retires its id.
    bool BackfillOver() const;

    const THubRangeSet& Complete() const { return FComplete; }
    const THubRangeSet& Gaps() const { return FGaps; }
    // Whether complete ranges or gaps changed since the last call.
    bool TakeChanged();

private:
    THubRangeSet FComplete;
    THubRangeSet FGaps;
    bool FLoaded = false;
    // Where the gap before the next live reading starts when nothing links it to the last.
    std::optional<THubTimeMs> FResumeFromMs;
    std::optional<THubTimeMs> FFirstLiveMs;
    std::optional<THubTimeMs> FListenFromMs;
    std::optional<THubTimeMs> FLastTimeMs;
    std::optional<uint64_t> FLastSeq;
    std::string FRun;
    bool FRunChanged = false;
    bool FLinkBroken = false;
    bool FOnline = false;
    bool FChanged = false;
    std::vector<THubRange> FPending; // live ranges in the store's buffer
    // The running stretch of a shared subscription: readings with seq in
    // (FSpanFromSeq, FSpanLastSeq] lie in [FSpanFromMs, FLastTimeMs].
    std::optional<THubTimeMs> FSpanFromMs;
    uint64_t FSpanFromSeq = 0;
    std::vector<THubSeqSpan> FSpans;
    std::optional<THubBackfill> FBackfill;

    void AddGap(THubRange range);
    void AddComplete(THubRange range);
    void CompleteBackfillIfDone();
    void CloseSpan();
};
