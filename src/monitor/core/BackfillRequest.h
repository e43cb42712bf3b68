#pragma once
// The messages of a backfill: a request {"id": "...", "from": ISO, "to": ISO} asks for the
// readings of [from, to) again from the hourly files; the answer is batches
// {"id": ..., "readings": [...]}, then {"id": ..., "count": N}, or {"id": ..., "error": ...}
// when the request is refused.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TBackfillRequest {
    std::string Id;
    int64_t FromMs = 0; // ms since 1970-01-01 UTC
    int64_t ToMs = 0;
};

// A request as it was checked: the request, or why it is refused (with its id when that
// could be read).
struct TBackfillCheck {
    std::optional<TBackfillRequest> Request;
    std::optional<std::string> Id;
    std::string Error;
};

// A request is a few dozen bytes; a longer one is not parsed at all.
constexpr std::size_t MaxBackfillRequestBytes = 1024;
constexpr int64_t MaxBackfillSpanMs = int64_t{7} * 24 * 3600 * 1000;
// How far "to" may lie ahead of the site's clock: the asker's clock may run a little fast.
constexpr int64_t BackfillFutureSlackMs = 5000;

// Checks a request: at most MaxBackfillRequestBytes of well-formed JSON with a text "id" and
// ISO-8601 UTC "from" and "to", from before to, at most MaxBackfillSpanMs apart, to not later than
// nowUtcMs plus the slack.
TBackfillCheck CheckBackfillRequest(std::string_view payload, int64_t nowUtcMs);

// "2026-12-14T10:00:00.167Z", also without the fraction or with one to three digits of
// it, and with "+00:00" for "Z"; ms since 1970-01-01 UTC, or none.
std::optional<int64_t> ParseRequestTimeMs(std::string_view text);

// {"id": ..., "error": ...}; a null id when it could not be read.
std::string BackfillErrorPayload(const std::optional<std::string>& id, const std::string& error);
// {"id": ..., "count": N}
std::string BackfillEndPayload(const std::string& id, uint64_t count);
// {"id": ..., "readings": [ followed by the readings, each a ReadingPayload, separated by
// ", " and closed by BackfillBatchEnd.
std::string BackfillBatchStart(const std::string& id);
constexpr const char* BackfillBatchEnd = "]}";
