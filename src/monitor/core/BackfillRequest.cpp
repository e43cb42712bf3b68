#include "BackfillRequest.h"

#include "DateTime.h"
#include "JsonObject.h"
#include "PublishPayload.h"

namespace {

bool Digits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
    if (pos + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

std::optional<int64_t> ParseIsoUtcMs(std::string_view text) {
    TDateTimeFields f;
    if (!Digits(text, 0, 4, f.Year) || text.size() < 19 || text[4] != '-' ||
        !Digits(text, 5, 2, f.Month) || text[7] != '-' || !Digits(text, 8, 2, f.Day) ||
        (text[10] != 'T' && text[10] != 't') || !Digits(text, 11, 2, f.Hour) || text[13] != ':' ||
        !Digits(text, 14, 2, f.Minute) || text[16] != ':' || !Digits(text, 17, 2, f.Second))
        return std::nullopt;
    std::size_t pos = 19;
    if (pos < text.size() && text[pos] == '.') {
        std::size_t digits = 0;
        int ms = 0;
        for (++pos; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits)
            if (digits < 3)
                ms = ms * 10 + (text[pos] - '0');
        if (digits == 0 || digits > 3)
            return std::nullopt;
        for (; digits < 3; ++digits)
            ms *= 10;
        f.Millisecond = ms;
    }
    const std::string_view zone = text.substr(pos);
    if (zone != "Z" && zone != "z" && zone != "+00:00")
        return std::nullopt;
    if (f.Year < 1970 || f.Month < 1 || f.Month > 12 || f.Day < 1 ||
        f.Day > DaysInMonth(f.Year, f.Month) || f.Hour > 23 || f.Minute > 59 || f.Second > 59)
        return std::nullopt;
    return DateTimeToUnixMs(EncodeDateTime(f));
}

TBackfillCheck CheckBackfillRequest(std::string_view payload, int64_t nowUtcMs) {
    TBackfillCheck check;
    if (payload.size() > MaxBackfillRequestBytes) {
        check.Error =
            "the request is longer than " + std::to_string(MaxBackfillRequestBytes) + " bytes";
        return check;
    }
    const auto members = ReadJsonObject(payload);
    if (!members) {
        check.Error = "the request is not a JSON object";
        return check;
    }
    const auto member = [&](const char* key) -> const TJsonValue* {
        const auto it = members->find(key);
        return it == members->end() ? nullptr : &it->second;
    };
    const TJsonValue* id = member("id");
    if (!id || id->Kind != TJsonValue::String || id->Text.empty()) {
        check.Error = "the request has no \"id\" text";
        return check;
    }
    check.Id = id->Text;
    std::optional<int64_t> range[2];
    const char* keys[2] = {"from", "to"};
    for (int i = 0; i < 2; ++i) {
        const TJsonValue* value = member(keys[i]);
        if (value && value->Kind == TJsonValue::String)
            range[i] = ParseIsoUtcMs(value->Text);
        if (!range[i]) {
            check.Error = std::string("\"") + keys[i] +
                          "\" is missing or not an ISO-8601 UTC time such as "
                          "\"2026-12-14T10:00:00.000Z\"";
            return check;
        }
    }
    const int64_t from = *range[0], to = *range[1];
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
