/*
 * Reads the monitor's feed JSON texts back by plain text search instead of a JSON parser. It
 * therefore depends on the writer's exact layout: a quoted key, a colon and one space, then the
 * value.
 */
#include "FeedMessages.h"

#include <charconv>

namespace {

// The number after "key": in json, when there is one.
std::optional<double> NumberOf(const std::string& json, const char* key) {
    // The search finds the first place the key appears anywhere in the text, and the parse starts
    // right after the single space that follows the colon.
    const std::string quoted = std::string("\"") + key + "\": ";
    const std::size_t at = json.find(quoted);
    if (at == std::string::npos)
        return std::nullopt;
    const char* begin = json.data() + at + quoted.size();
    double value = 0;
    const auto result = std::from_chars(begin, json.data() + json.size(), value);
    if (result.ec != std::errc{})
        return std::nullopt;
    return value;
}

} // namespace

TWebReading ReadingFromPayload(const std::string& json, TDateTime utc) {
    TWebReading r;
    r.TimeUtc = utc;
    r.Json = json;
    // A missing or unparsable frequency, delta or rocof reads as 0. Voltage stays empty instead,
    // so the metrics can report a reading without voltage as NaN.
    r.Freq = NumberOf(json, "frequency").value_or(0);
    r.Volt = NumberOf(json, "voltage");
    r.Delta = NumberOf(json, "delta").value_or(0);
    r.Rocof = NumberOf(json, "rocof").value_or(0);
    return r;
}

std::string EventTypeOfPayload(const std::string& json) {
    constexpr std::string_view key = "\"type\": \"";
    // rfind takes the last "type" key in the text. A character after a backslash is copied as it
    // is, so \" gives " and \n gives n.
    const std::size_t at = json.rfind(key);
    if (at == std::string::npos)
        return {};
    std::string type;
    for (std::size_t i = at + key.size(); i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\' && i + 1 < json.size())
            ++i;
        type += json[i];
    }
    return type;
}
