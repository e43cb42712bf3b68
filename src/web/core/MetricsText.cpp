/*
 * Builds the Prometheus text by appending each family's HELP and TYPE lines followed by its
 * samples. Metric writes both for families with a single sample, while records_total writes its
 * header once and then one labelled sample per trigger type. Numbers go through the JSON number
 * writer, and its "null" for non-finite values is turned into NaN, so gauges stay present with NaN
 * when there is no reading. The two MQTT gauges appear only when the status holds their values.
 */
#include "MetricsText.h"

#include "JsonText.h"

#include <limits>

namespace {

// AppendJsonNumber writes null for this value, and Sample turns that null into NaN.
constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

void Family(std::string& text, const char* name, const char* type, const char* help) {
    text += "# HELP ";
    text += name;
    text += ' ';
    text += help;
    text += "\n# TYPE ";
    text += name;
    text += ' ';
    text += type;
    text += '\n';
}

void Sample(std::string& text, const char* name, double value, const std::string& labels = {}) {
    text += name;
    text += labels;
    text += ' ';
    std::string number;
    AppendJsonNumber(number, value);
    // Only a non-finite value produces "null", so infinities are printed as NaN as well.
    text += number == "null" ? "NaN" : number;
    text += '\n';
}

void Metric(std::string& text, const char* name, const char* type, const char* help, double value) {
    Family(text, name, type, help);
    Sample(text, name, value);
}

// A label value with backslash, double quote and line feed escaped.
std::string LabelValue(const std::string& value) {
    // A backslash or double quote gets a backslash in front of it, and a line feed becomes the two
    // characters \n. For example, a"b gives a\"b.
    std::string escaped;
    for (char c : value) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        if (c == '\n') {
            escaped += "\\n";
            continue;
        }
        escaped += c;
    }
    return escaped;
}

} // namespace

std::string MetricsText(const TWebStatus& s) {
    std::string text;
    Metric(text, "ondrix_readings_total", "counter",
           "Readings accepted since the web view started.", double(s.Readings));
    Metric(text, "ondrix_bad_packets_total", "counter",
           "Packets rejected since the link last went online.", double(s.BadPackets));
    Family(text, "ondrix_records_total", "counter",
           "Event records written since the web view started, by trigger type.");
    // With an empty map, the family keeps its HELP and TYPE lines but has no samples.
    for (const auto& [type, count] : s.RecordsByType)
        Sample(text, "ondrix_records_total", double(count), "{type=\"" + LabelValue(type) + "\"}");
    const bool have = s.Last.has_value();
    Metric(text, "ondrix_frequency_hertz", "gauge", "Last reading's frequency.",
           have ? s.Last->Freq : NoValue);
    Metric(text, "ondrix_voltage_volts", "gauge", "Last reading's voltage.",
           have && s.Last->Volt ? *s.Last->Volt : NoValue);
    Metric(text, "ondrix_frequency_delta_hertz", "gauge", "Last reading's delta.",
           have ? s.Last->Delta : NoValue);
    Metric(text, "ondrix_rocof_hertz_per_second", "gauge",
           "Last reading's rate of change of frequency.", have ? s.Last->Rocof : NoValue);
    Metric(text, "ondrix_last_reading_timestamp_seconds", "gauge", "Unix time of the last reading.",
           have ? (s.Last->TimeUtc - 25569.0) * 86400.0 : NoValue);
    Metric(text, "ondrix_link_up", "gauge", "1 while the recorder's link is online.",
           s.Online ? 1 : 0);
    Metric(text, "ondrix_pending_writes", "gauge", "Data file lines waiting to be written.",
           double(s.PendingWrites));
    Metric(text, "ondrix_dropped_writes", "gauge",
           "Data file lines dropped because their files could not take them.",
           double(s.DroppedWrites));
    // Absent optionals leave out the whole family, header lines included.
    if (s.MqttQueueDepth)
        Metric(text, "ondrix_mqtt_queue_depth", "gauge", "MQTT messages waiting to be sent.",
               double(*s.MqttQueueDepth));
    if (s.MqttDropped)
        Metric(text, "ondrix_mqtt_dropped", "gauge",
               "MQTT messages dropped from a full queue since publishing started.",
               double(*s.MqttDropped));
    // Comes last, after the optional MQTT families, so the families keep a stable order.
    Metric(text, "ondrix_web_clients", "gauge", "Live views connected.", double(s.WebClients));
    return text;
}
