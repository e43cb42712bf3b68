/*
 * Builds the JSON answers by appending to one string. AppendJsonKey puts a comma before every key
 * except the first, so each answer adds its keys in one pass and passes true for the first. Text
 * values go through JsonString, numbers go through AppendJsonNumber, which writes null for
 * non-finite values. The last reading's JSON and the ExtraJson values are copied in as the texts
 * they already are.
 */
#include "WebJson.h"

#include "JsonText.h"
#include "PublishPayload.h"

namespace {

void AppendCount(std::string& json, const char* key, int64_t value) {
    AppendJsonKey(json, key);
    json += std::to_string(value);
}

// Writes null when the value is absent, which keeps "no value" apart from a count of 0.
void AppendOptionalCount(std::string& json, const char* key, const std::optional<int64_t>& v) {
    AppendJsonKey(json, key);
    json += v ? std::to_string(*v) : "null";
}

void AppendNumber(std::string& json, const char* key, double value) {
    AppendJsonKey(json, key);
    AppendJsonNumber(json, value);
}

} // namespace

std::string StatusJson(const TWebStatus& s) {
    std::string json = "{";
    AppendJsonKey(json, "time", true);
    json += JsonString(IsoUtcText(s.NowUtc));
    AppendJsonKey(json, "online");
    json += s.Online ? "true" : "false";
    AppendJsonKey(json, "online_since");
    // online_since is null when offline or when the start time is not positive, and uptime_s is 0
    // in those same cases.
    json += s.Online && s.OnlineSinceUtc > 0 ? JsonString(IsoUtcText(s.OnlineSinceUtc)) : "null";
    AppendNumber(json, "uptime_s",
                 s.Online && s.OnlineSinceUtc > 0 ? (s.NowUtc - s.OnlineSinceUtc) * 86400.0 : 0.0);
    AppendNumber(json, "sample_period_s", s.SamplePeriodSeconds);
    AppendJsonKey(json, "last");
    // The stored payload text is inserted whole, so the reading's own keys appear as an object
    // under "last".
    json += s.Last ? s.Last->Json : "null";
    AppendCount(json, "readings", s.Readings);
    AppendCount(json, "bad_packets", s.BadPackets);
    AppendCount(json, "pending_writes", s.PendingWrites);
    AppendCount(json, "dropped_writes", s.DroppedWrites);
    AppendJsonKey(json, "records");
    json += '{';
    bool first = true;
    // Each type name is escaped as a JSON key, and an empty map gives {}.
    for (const auto& [type, count] : s.RecordsByType) {
        if (!first)
            json += ", ";
        first = false;
        json += JsonString(type) + ": " + std::to_string(count);
    }
    json += '}';
    AppendJsonKey(json, "active_triggers");
    json += JsonString(s.ActiveTriggers);
    AppendJsonKey(json, "alarms");
    // Always writes all four flags in a fixed order, for example {"frequency": true, "delta":
    // false, "vtroc": false, "volts": false}.
    json += std::string("{\"frequency\": ") + (s.FreqAlarm ? "true" : "false") +
            ", \"delta\": " + (s.DeltaAlarm ? "true" : "false") +
            ", \"vtroc\": " + (s.VtRocAlarm ? "true" : "false") +
            ", \"volts\": " + (s.VoltsAlarm ? "true" : "false") + "}";
    AppendJsonKey(json, "use_utc");
    json += s.UseUTC ? "true" : "false";
    AppendOptionalCount(json, "mqtt_queue_depth", s.MqttQueueDepth);
    AppendOptionalCount(json, "mqtt_dropped", s.MqttDropped);
    AppendCount(json, "web_clients", s.WebClients);
    // Thresholds go through AppendJsonNumber, so a non-finite setting shows as null.
    AppendNumber(json, "base_frequency", s.BaseFreq);
    AppendNumber(json, "over_frequency", s.OverFreq);
    AppendNumber(json, "under_frequency", s.UnderFreq);
    AppendNumber(json, "over_voltage", s.OverVolt);
    AppendNumber(json, "under_voltage", s.UnderVolt);
    AppendJsonKey(json, "show_voltage");
    json += s.ShowVoltage ? "true" : "false";
    AppendCount(json, "display_window_s", s.DisplayWindowSeconds);
    AppendJsonKey(json, "device");
    json += JsonString(s.DeviceName);
    AppendJsonKey(json, "location");
    json += JsonString(s.Location);
    AppendJsonKey(json, "company");
    json += JsonString(s.Company);
    // Objects other parts of the monitor add (the clock's quality, ...), as they made them.
    for (const auto& [key, value] : s.ExtraJson) {
        json += ", " + JsonString(key) + ": " + value;
    }
    json += '}';
    return json;
}

std::string HealthJson(const THealth& h) {
    std::string json = "{";
    AppendJsonKey(json, "healthy", true);
    json += h.Healthy ? "true" : "false";
    AppendJsonKey(json, "reason");
    json += JsonString(h.Reason);
    AppendJsonKey(json, "last_reading_age_s");
    // Any negative age, as set when there is no reading yet, is written as null.
    if (h.LastReadingAgeSeconds < 0)
        json += "null";
    else
        AppendJsonNumber(json, h.LastReadingAgeSeconds);
    json += '}';
    return json;
}

// Each event's object text comes from EventPayload, and an empty list gives [].
std::string EventsJson(const std::vector<TTriggerFields>& events) {
    std::string json = "[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0)
            json += ", ";
        json += EventPayload(events[i]);
    }
    json += ']';
    return json;
}

std::string ErrorJson(const std::string& message) {
    // The message is escaped, so any text can be passed.
    return "{\"error\": " + JsonString(message) + "}";
}
