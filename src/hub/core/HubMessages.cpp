/*
 * Turns parsed JSON from a site into the hub's own structures: a live readings batch, a site
 * status, an event and a backfill reply. Each public reader fills its output in place and returns
 * nullopt on success, or a BadField refusal with a short reason at the first member that fails, so
 * later members are not looked at. Numbers are kept as the text the site sent rather than
 * converted, and times are parsed from ISO-8601 UTC strings into milliseconds. JsonToText writes a
 * value back out as text, and ClockUncertaintyMs reads a clock object's error figure.
 */
#include "HubMessages.h"

#include "IsoTime.h"
#include "JsonText.h"

#include <charconv>

namespace {

// Longer than any number a site writes; keeps absurd digit strings out of the database.
constexpr std::size_t MaxNumberText = 32;
// Enough for every text field of a status or event.
constexpr std::size_t MaxFieldText = 256;
// The database keeps a reading's occurrence as a smallint.
constexpr uint64_t MaxOccurrence = 32767;

// Every refusal made in this file has the BadField kind, and only the reason text tells refusals
// apart.
THubRefusal Bad(std::string why) {
    return {THubBadInput::BadField, std::move(why)};
}

// A member's text (a number's as sent, a string's decoded); "" when it is absent or null
// and not required. Longer texts than limit are refused with the others of the wrong kind.
std::optional<THubRefusal> TextMember(const TJsonValue& object, const char* name, bool required,
                                      TJsonValue::TKind kind, std::size_t limit, std::string& out) {
    const TJsonValue* value = object.Find(name);
    if (value == nullptr || value->IsNull()) {
        if (required)
            return Bad(std::string("no \"") + name + "\"");
        out.clear();
        return std::nullopt;
    }
    // A value of the wrong kind and one that is too long both get the same "is not a number/text"
    // reason, so the log cannot tell them apart.
    if (value->Kind != kind || value->Text.size() > limit)
        return Bad(std::string("\"") + name + "\" is not " +
                   (kind == TJsonValue::TKind::Number ? "a number" : "a text"));
    out = value->Text;
    return std::nullopt;
}

std::optional<THubRefusal> NumberText(const TJsonValue& object, const char* name, bool required,
                                      std::string& out) {
    return TextMember(object, name, required, TJsonValue::TKind::Number, MaxNumberText, out);
}

std::optional<THubRefusal> StringText(const TJsonValue& object, const char* name, bool required,
                                      std::string& out) {
    return TextMember(object, name, required, TJsonValue::TKind::String, MaxFieldText, out);
}

// A time is always required. A missing member and one that is not a string both get the "no ...
// time" reason.
std::optional<THubRefusal> TimeMember(const TJsonValue& object, const char* name, THubTimeMs& out) {
    const TJsonValue* value = object.Find(name);
    if (value == nullptr || !value->IsString())
        return Bad(std::string("no \"") + name + "\" time");
    const std::optional<THubTimeMs> ms = ParseIsoUtcMs(value->Text);
    if (!ms)
        return Bad(std::string("\"") + name + "\" is not an ISO-8601 UTC time");
    out = *ms;
    return std::nullopt;
}

// A non-negative integer number; nullopt otherwise.
std::optional<uint64_t> Counter(const TJsonValue& value) {
    // Nineteen digits at most keeps n from overflowing uint64: the largest such text,
    // 9999999999999999999, is below 2^64 (about 1.8e19). A leading '-' and any '.', 'e' or '+' are
    // refused, so "1.5" and "1e3" are not counters.
    if (!value.IsNumber() || value.Text.empty() || value.Text.size() > 19 || value.Text[0] == '-')
        return std::nullopt;
    uint64_t n = 0;
    for (const char c : value.Text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    return n;
}

std::optional<THubRefusal> ReadingArray(const TJsonValue& json, bool live,
                                        std::vector<THubReading>& out) {
    const TJsonValue* readings = json.Find("readings");
    if (readings == nullptr || !readings->IsArray())
        return Bad("no \"readings\" array");
    // Readings are filled in array order, and the first bad reading refuses the whole batch.
    out.resize(readings->Items.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        if (auto refusal = ReadReading(readings->Items[i], live, out[i]))
            return refusal;
    return std::nullopt;
}

// Writes compact JSON with ", " and ": " separators. Numbers come out as their original text, and
// object members keep the order they were stored in.
void AppendText(std::string& out, const TJsonValue& json) {
    switch (json.Kind) {
    case TJsonValue::TKind::Null:
        out += "null";
        break;
    case TJsonValue::TKind::Bool:
        out += json.BoolValue ? "true" : "false";
        break;
    case TJsonValue::TKind::Number:
        out += json.Text;
        break;
    case TJsonValue::TKind::String:
        AppendJsonString(out, json.Text);
        break;
    case TJsonValue::TKind::Array:
        out += '[';
        for (std::size_t i = 0; i < json.Items.size(); ++i) {
            if (i > 0)
                out += ", ";
            AppendText(out, json.Items[i]);
        }
        out += ']';
        break;
    case TJsonValue::TKind::Object:
        out += '{';
        for (std::size_t i = 0; i < json.Members.size(); ++i) {
            if (i > 0)
                out += ", ";
            AppendJsonString(out, json.Members[i].Name);
            out += ": ";
            AppendText(out, json.Members[i].Value);
        }
        out += '}';
        break;
    }
}

} // namespace

std::optional<THubRefusal> ReadReading(const TJsonValue& json, bool live, THubReading& out) {
    if (!json.IsObject())
        return Bad("a reading is not an object");
    if (auto refusal = TimeMember(json, "time", out.TimeMs))
        return refusal;
    if (auto refusal = NumberText(json, "frequency", true, out.Frequency))
        return refusal;
    if (auto refusal = NumberText(json, "voltage", false, out.Voltage))
        return refusal;
    if (auto refusal = NumberText(json, "delta", false, out.Delta))
        return refusal;
    if (auto refusal = NumberText(json, "rocof", false, out.Rocof))
        return refusal;
    // Occurrence and seq are reset first so that a reused THubReading keeps nothing from an
    // earlier message when these members are absent.
    out.Occurrence = 0;
    if (const TJsonValue* occurrence = json.Find("occurrence");
        occurrence != nullptr && !occurrence->IsNull()) {
        const std::optional<uint64_t> n = Counter(*occurrence);
        // The cap makes the uint16_t cast exact. For example, 40000 is refused here instead of
        // being stored in a smallint column it would not fit.
        if (!n || *n > MaxOccurrence)
            return Bad("\"occurrence\" is not a count up to " + std::to_string(MaxOccurrence));
        out.Occurrence = static_cast<uint16_t>(*n);
    }
    out.Seq.reset();
    // Backfilled readings come from the files, which keep no seq.
    if (const TJsonValue* seq = json.Find("seq"); live && seq != nullptr && !seq->IsNull()) {
        out.Seq = Counter(*seq);
        if (!out.Seq)
            return Bad("\"seq\" is not a counter");
    }
    return std::nullopt;
}

std::optional<THubRefusal> ReadReadingsBatch(const TJsonValue& json, THubReadingsBatch& out) {
    if (!json.IsObject())
        return Bad("not an object");
    if (auto refusal = StringText(json, "run", false, out.Run))
        return refusal;
    return ReadingArray(json, true, out.Readings);
}

std::optional<THubRefusal> ReadStatus(const TJsonValue& json, THubSiteStatus& out) {
    if (!json.IsObject())
        return Bad("not an object");
    std::string state;
    if (auto refusal = StringText(json, "state", true, state))
        return refusal;
    // The match is exact, so "Online" or "" is refused, and Online is true only for "online".
    if (state != "online" && state != "offline")
        return Bad("\"state\" is neither \"online\" nor \"offline\"");
    out.Online = state == "online";
    for (auto [name, field] :
         {std::pair{"run", &out.Run}, std::pair{"location", &out.Location},
          std::pair{"device", &out.Device}, std::pair{"company", &out.Company}})
        if (auto refusal = StringText(json, name, false, *field))
            return refusal;
    out.ClockJson.clear();
    out.ClockUncertaintyMs.reset();
    // The clock object is kept whole as text, and only its uncertainty is pulled out. A clock with
    // no usable error figure still parses, with ClockUncertaintyMs left empty.
    if (const TJsonValue* clock = json.Find("clock"); clock != nullptr && !clock->IsNull()) {
        if (!clock->IsObject())
            return Bad("\"clock\" is not an object");
        out.ClockJson = JsonToText(*clock);
        out.ClockUncertaintyMs = ClockUncertaintyMs(*clock);
    }
    return std::nullopt;
}

std::optional<THubRefusal> ReadEvent(const TJsonValue& json, THubEvent& out) {
    if (!json.IsObject())
        return Bad("not an object");
    // The event's "time" becomes StartMs, while "start" and "stop" stay as the text the site sent.
    if (auto refusal = TimeMember(json, "time", out.StartMs))
        return refusal;
    for (auto [name, field] : {std::pair{"date", &out.Date}, std::pair{"start", &out.Start},
                               std::pair{"stop", &out.Stop}, std::pair{"type", &out.Type}})
        if (auto refusal = StringText(json, name, true, *field))
            return refusal;
    // "delta_f" is stored in Value.
    if (auto refusal = NumberText(json, "delta_f", false, out.Value))
        return refusal;
    return NumberText(json, "slope", false, out.Slope);
}

std::optional<THubRefusal> ReadBackfillReply(const TJsonValue& json, THubBackfillReply& out) {
    if (!json.IsObject())
        return Bad("not an object");
    const TJsonValue* id = json.Find("id");
    out.Id = id != nullptr && id->IsString() ? id->Text : std::string();
    out.Readings.clear();
    out.Count.reset();
    out.Error.reset();
    // An error reply is accepted whatever else it holds, even with no "id". A string is kept as it
    // is, and any other value is kept as its JSON text.
    if (const TJsonValue* error = json.Find("error")) {
        out.Error = error->IsString() ? error->Text : JsonToText(*error);
        return std::nullopt;
    }
    if (out.Id.empty())
        return Bad("no \"id\"");
    // A reply with "count" carries no readings. Once count is a valid counter, any "readings"
    // member is not looked at.
    if (const TJsonValue* count = json.Find("count")) {
        out.Count = Counter(*count);
        if (!out.Count)
            return Bad("\"count\" is not a counter");
        return std::nullopt;
    }
    // Backfilled readings are read with live false, so any "seq" they carry is ignored.
    return ReadingArray(json, false, out.Readings);
}

std::string JsonToText(const TJsonValue& json) {
    std::string text;
    AppendText(text, json);
    return text;
}

std::optional<double> ClockUncertaintyMs(const TJsonValue& clock) {
    const TJsonValue* synchronised = clock.Find("synchronised");
    // Only a JSON true counts as synchronised. A missing flag, a string "true" or 1 all select
    // maximum_error_ms.
    const bool synced = synchronised != nullptr && synchronised->Kind == TJsonValue::TKind::Bool &&
                        synchronised->BoolValue;
    const TJsonValue* error = clock.Find(synced ? "estimated_error_ms" : "maximum_error_ms");
    if (error == nullptr || !error->IsNumber())
        return std::nullopt;
    // from_chars, not strtod: the program's locale may use a decimal comma.
    double ms = -1.0;
    // If from_chars cannot parse the text, it leaves ms at -1, which the range check below
    // refuses. An input such as "0.4" with synchronised true gives 0.4.
    std::from_chars(error->Text.data(), error->Text.data() + error->Text.size(), ms);
    // A clock that claims more than a minute of error says nothing an incident can use.
    if (!(ms >= 0.0) || ms > 60000.0)
        return std::nullopt;
    return ms;
}
