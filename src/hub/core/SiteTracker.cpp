/*
 * Tracks, for one site, which time ranges the store holds for sure and which gaps remain to
 * backfill. Load seeds both from the store; each live reading then either links to the previous
 * one or opens a gap, and its range waits in FPending until OnFlush makes it complete or a gap.
 * With a shared subscription, linked readings form seq spans that the caller takes, checks against
 * the store and reports back. A backfill completes its range only once all its readings arrived
 * and were committed, and each change to the ranges sets the flag read by TakeChanged.
 */
#include "SiteTracker.h"

#include <algorithm>

void THubSiteTracker::Load(const std::vector<THubRange>& complete,
                           std::optional<THubTimeMs> newestMs) {
    FLoaded = true;
    // Normalising the stored ranges first makes the holes between neighbours below come out sorted
    // and non-empty.
    const THubRangeSet stored(complete);
    for (const THubRange& range : stored.Ranges())
        FComplete.Add(range);
    // Holes between the ranges known complete are gaps left by an earlier run of the hub.
    const auto& ranges = stored.Ranges();
    for (std::size_t i = 1; i < ranges.size(); ++i)
        AddGap({ranges[i - 1].ToMs, ranges[i].FromMs});
    if (!ranges.empty())
        FResumeFromMs = ranges.back().ToMs;
    else if (newestMs)
        FResumeFromMs = *newestMs + 1;
    // The store could not be read when the first live readings came.
    if (FFirstLiveMs && FResumeFromMs)
        AddGap({*FResumeFromMs, *FFirstLiveMs});
    if (FListenFromMs && FResumeFromMs)
        AddGap({*FResumeFromMs, *FListenFromMs});
}

bool THubSiteTracker::OnLiveReading(THubTimeMs timeMs, std::optional<uint64_t> seq, bool shared) {
    // Readings no newer than the last one leave every state unchanged.
    if (FLastTimeMs && timeMs <= *FLastTimeMs)
        return false;
    const bool seqKnown = seq && FLastSeq;
    // Without seq (an older monitor) nothing better than the flow itself is known.
    const bool bySpans = shared && seq;
    bool linked = false;
    if (!FLastTimeMs) {
        FFirstLiveMs = timeMs;
        if (FLoaded && FResumeFromMs)
            AddGap({*FResumeFromMs, timeMs});
    } else if (bySpans) {
        // Another hub may hold the readings in between: the span check decides.
        linked = seqKnown && !FRunChanged && *seq > *FLastSeq && FSpanFromMs;
    } else {
        // Unshared with seq on both sides, only the very next seq links: 41 after 40 does, 43
        // after 40 leaves a gap; otherwise the flow links unless a run change or broken link came
        // between.
        linked = seqKnown && !shared ? !FRunChanged && *seq == *FLastSeq + 1
                                     : !FRunChanged && !FLinkBroken;
    }
    // The gap starts 1 ms after the last reading, since that reading itself is held.
    if (FLastTimeMs && !linked)
        AddGap({*FLastTimeMs + 1, timeMs});
    if (bySpans) {
        if (!linked) {
            CloseSpan();
            FSpanFromMs = timeMs;
            // The new span counts this reading: seq 100 gives a base of 99.
            FSpanFromSeq = *seq - 1;
        }
    } else {
        // Linked readings extend from just after the previous one, so pending ranges join: times
        // 10 then 20 give [10,11), then [10,21).
        const THubTimeMs pendingFrom = linked ? *FLastTimeMs + 1 : timeMs;
        if (!FPending.empty() && FPending.back().ToMs == pendingFrom)
            FPending.back().ToMs = timeMs + 1;
        else
            FPending.push_back({pendingFrom, timeMs + 1});
    }
    FLastTimeMs = timeMs;
    FLastSeq = seq;
    FRunChanged = false;
    FLinkBroken = false;
    return true;
}

void THubSiteTracker::CloseSpan() {
    // Only a span with at least one reading past its base is kept; its range ends 1 ms after the
    // newest reading.
    if (FSpanFromMs && FLastTimeMs && FLastSeq && *FLastSeq > FSpanFromSeq)
        FSpans.push_back({{*FSpanFromMs, *FLastTimeMs + 1}, *FLastSeq - FSpanFromSeq});
    FSpanFromMs.reset();
}

std::vector<THubSeqSpan> THubSiteTracker::TakeSeqSpans() {
    const bool running = FSpanFromMs.has_value();
    CloseSpan();
    // The running span restarts just after the newest reading with that reading's seq as base, so
    // the next span does not count it again.
    if (running && FLastTimeMs && FLastSeq) {
        FSpanFromMs = *FLastTimeMs + 1;
        FSpanFromSeq = *FLastSeq;
    }
    std::vector<THubSeqSpan> spans;
    spans.swap(FSpans);
    return spans;
}

void THubSiteTracker::OnSeqSpanChecked(const THubSeqSpan& span, bool whole) {
    if (whole)
        AddComplete(span.Range);
    else
        AddGap(span.Range);
}

bool THubSiteTracker::OnRun(const std::string& run) {
    if (run.empty() || run == FRun)
        return false;
    const bool changed = !FRun.empty();
    if (changed)
        FRunChanged = true;
    FRun = run;
    return changed;
}

void THubSiteTracker::OnOnline(bool online) {
    // A stop and a start lose whatever the site recorded in between, if anything.
    if (FOnline && !online)
        FLinkBroken = true;
    FOnline = online;
}

void THubSiteTracker::OnLinkBroken() {
    FLinkBroken = true;
}

void THubSiteTracker::OnListening(THubTimeMs sinceMs) {
    FListenFromMs = sinceMs;
    if (FLastTimeMs)
        AddGap({*FLastTimeMs + 1, sinceMs});
    else if (FLoaded && FResumeFromMs)
        AddGap({*FResumeFromMs, sinceMs});
}

void THubSiteTracker::OnDropped(THubRange range) {
    // Nothing links the readings around the dropped ones any more.
    FLinkBroken = true;
    // The floor is the earlier of the first live reading and the start of the complete data; with
    // neither known, no gap is recorded.
    std::optional<THubTimeMs> floorMs = FFirstLiveMs;
    if (!FComplete.Empty())
        floorMs = std::min(floorMs.value_or(FComplete.Ranges().front().FromMs),
                           FComplete.Ranges().front().FromMs);
    if (!floorMs)
        return;
    range.FromMs = std::max(range.FromMs, *floorMs);
    if (range.FromMs < range.ToMs)
        AddGap(range);
}

void THubSiteTracker::OnFlush(bool committed) {
    for (const THubRange& range : FPending) {
        if (committed)
            AddComplete(range);
        else
            AddGap(range);
    }
    FPending.clear();
    // A flush ends the wait of backfilled readings in the buffer; a flush that did not commit
    // fails the whole request.
    if (FBackfill && FBackfill->InBuffer) {
        FBackfill->InBuffer = false;
        if (!committed)
            FBackfill->Failed = true;
    }
    CompleteBackfillIfDone();
}

std::optional<THubRange> THubSiteTracker::NextPiece(THubTimeMs pieceMs) const {
    if (FGaps.Empty())
        return std::nullopt;
    const THubRange first = FGaps.Ranges().front();
    // The piece is at most pieceMs of the earliest gap; the gap itself stays until its range
    // completes.
    return THubRange{first.FromMs, std::min(first.ToMs, first.FromMs + pieceMs)};
}

void THubSiteTracker::StartBackfill(std::string id, THubRange range, THubTimeMs nowMs) {
    FBackfill = THubBackfill{std::move(id), range, nowMs};
    FChanged = true;
}

void THubSiteTracker::OnBackfillReadings(uint64_t count, THubTimeMs nowMs) {
    if (!FBackfill)
        return;
    FBackfill->Received += count;
    // A call with zero readings marks nothing buffered.
    FBackfill->InBuffer = FBackfill->InBuffer || count > 0;
    FBackfill->LastActivityMs = nowMs;
}

void THubSiteTracker::OnBackfillEnd(uint64_t count, THubTimeMs nowMs) {
    if (!FBackfill)
        return;
    FBackfill->Ended = true;
    FBackfill->LastActivityMs = nowMs;
    // More than announced is a delivery repeated (harmless); fewer is a loss.
    if (FBackfill->Received < count)
        FBackfill->Failed = true;
    CompleteBackfillIfDone();
}

void THubSiteTracker::AbandonBackfill() {
    FBackfill.reset();
    FChanged = true;
}

bool THubSiteTracker::BackfillOver() const {
    return FBackfill && FBackfill->Ended && !FBackfill->InBuffer;
}

void THubSiteTracker::CompleteBackfillIfDone() {
    // A failed request leaves its range a gap.
    if (!FBackfill || !FBackfill->Ended || FBackfill->InBuffer || FBackfill->Failed)
        return;
    AddComplete(FBackfill->Range);
}

bool THubSiteTracker::TakeChanged() {
    const bool changed = FChanged;
    FChanged = false;
    return changed;
}

void THubSiteTracker::AddGap(THubRange range) {
    // Only parts not already complete become gaps, so a gap never covers committed data.
    for (const THubRange& missing : FComplete.Missing(range))
        FGaps.Add(missing);
    // An empty range adds nothing and counts as no change.
    FChanged = FChanged || range.FromMs < range.ToMs;
}

void THubSiteTracker::AddComplete(THubRange range) {
    FComplete.Add(range);
    FGaps.Remove(range);
    FChanged = true;
}
