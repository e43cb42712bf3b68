/*
 * Checks backfill requests and builds the answer messages as JSON text. CheckBackfillRequest reads
 * the payload with ReadJson and takes id, from and to. It parses the two times with
 * ParseRequestTimeMs, which rewrites the request forms before handing the text to ParseIsoUtcMs.
 * It then checks the order, the span and how far the range reaches past now. The payload builders
 * only join fixed JSON text around values quoted by JsonString.
 */
#include "BackfillRequest.h"

#include "IsoTime.h"
#include "JsonReader.h"
#include "PublishPayload.h"

// The shared reader with what requests may also carry: a lower-case 't' or 'z', and
// "+00:00" for 'Z'. A fraction finer than milliseconds and times before 1970 are refused,
// as a request for them is a mistake rather than a wish for rounding.
std::optional<int64_t> ParseRequestTimeMs(std::string_view text) {
    std::string t(text);
    // Index 10 is the separator in "yyyy-mm-ddThh:mm:ss"; only that position is upper-cased.
    if (t.size() > 10 && t[10] == 't')
        t[10] = 'T';
    // For example, "2026-12-14T10:00:00+00:00" becomes "2026-12-14T10:00:00Z"; any other offset is
    // passed to ParseIsoUtcMs unchanged.
    if (t.size() >= 6 && t.compare(t.size() - 6, 6, "+00:00") == 0)
        t.replace(t.size() - 6, 6, "Z");
    else if (!t.empty() && t.back() == 'z')
        t.back() = 'Z';
    // Index 19 follows the seconds, so the digits after the dot are counted here; ".1675Z" has 4
    // and is refused before parsing.
    if (t.size() > 19 && t[19] == '.') {
        std::size_t digits = 0;
        while (20 + digits < t.size() && t[20 + digits] >= '0' && t[20 + digits] <= '9')
            ++digits;
        if (digits > 3)
            return std::nullopt;
    }
    const std::optional<int64_t> ms = ParseIsoUtcMs(t);
    // A negative result is a time before 1970.
    if (!ms || *ms < 0)
        return std::nullopt;
    return ms;
}

TBackfillCheck CheckBackfillRequest(std::string_view payload, int64_t nowUtcMs) {
    TBackfillCheck check;
    if (payload.size() > MaxBackfillRequestBytes) {
        check.Error =
            "the request is longer than " + std::to_string(MaxBackfillRequestBytes) + " bytes";
        return check;
    }
    const std::optional<TJsonValue> json = ReadJson(payload);
    if (!json || !json->IsObject()) {
        check.Error = "the request is not a JSON object";
        return check;
    }
    // A key sent twice counts with its later value.
    const auto member = [&](std::string_view key) -> const TJsonValue* {
        const TJsonValue* found = nullptr;
        for (const TJsonMember& m : json->Members)
            if (m.Name == key)
                found = &m.Value;
        return found;
    };
    const TJsonValue* id = member("id");
    if (!id || !id->IsString() || id->Text.empty()) {
        check.Error = "the request has no \"id\" text";
        return check;
    }
    check.Id = id->Text;
    // range[0] is from and range[1] is to; a value that is not a string leaves its slot empty and
    // gets the same error as a missing key.
    std::optional<int64_t> range[2];
    const char* keys[2] = {"from", "to"};
    for (int i = 0; i < 2; ++i) {
        const TJsonValue* value = member(keys[i]);
        if (value && value->IsString())
            range[i] = ParseRequestTimeMs(value->Text);
        if (!range[i]) {
            check.Error = std::string("\"") + keys[i] +
                          "\" is missing or not an ISO-8601 UTC time such as "
                          "\"2026-12-14T10:00:00.000Z\"";
            return check;
        }
    }
    const int64_t from = *range[0], to = *range[1];
    // Only the first failing check is reported, and Id is already set, so the refusal carries the
    // request's id.
    if (from >= to)
        check.Error = "\"from\" is not before \"to\"";
    else if (to - from > MaxBackfillSpanMs)
        check.Error = "the range is longer than 7 days";
    else if (to > nowUtcMs + BackfillFutureSlackMs)
        check.Error = "the range reaches into the future";
    else
        check.Request = TBackfillRequest{id->Text, from, to};
    return check;
}

std::string BackfillErrorPayload(const std::optional<std::string>& id, const std::string& error) {
    return "{\"id\": " + (id ? JsonString(*id) : std::string("null")) +
           ", \"error\": " + JsonString(error) + "}";
}

std::string BackfillEndPayload(const std::string& id, uint64_t count) {
    return "{\"id\": " + JsonString(id) + ", \"count\": " + std::to_string(count) + "}";
}

std::string BackfillBatchStart(const std::string& id) {
    return "{\"id\": " + JsonString(id) + ", \"readings\": [";
}
