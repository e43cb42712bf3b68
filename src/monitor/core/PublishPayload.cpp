#include "PublishPayload.h"

#include "FormatSettings.h"
#include "NumberFormat.h"

#include <cstdio>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from pos on; returns how many.
std::size_t SkipDigits(const std::string& s, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < s.size() && IsDigit(s[pos]))
        ++pos;
    return pos - start;
}

// A decimal text as a JSON number: a bare leading point (".5", "-.5") gets its zero;
// anything that is still not a JSON number, the empty text included, becomes null.
std::string JsonNumber(std::string text) {
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    if (sign < text.size() && text[sign] == '.')
        text.insert(sign, "0");
    std::size_t pos = sign;
    const std::size_t intDigits = SkipDigits(text, pos);
    if (intDigits == 0 || (intDigits > 1 && text[sign] == '0'))
        return "null";
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (SkipDigits(text, pos) == 0)
            return "null";
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        if (SkipDigits(text, pos) == 0)
            return "null";
    }
    return pos == text.size() ? text : "null";
}

std::string Number(const char* picture, float value) {
    return JsonNumber(FormatFloat(picture, value, MachineFormat()));
}

} // namespace

std::string IsoUtcText(TDateTime utc) {
    const TDateTimeFields f = DecodeDateTime(utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", f.Year, f.Month, f.Day,
                  f.Hour, f.Minute, f.Second, f.Millisecond);
    return text;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string ReadingPayload(TDateTime utc, float f, float v, float D, float R) {
    // The same pictures as the hourly data line, so a subscriber sees the recorded digits.
    std::string json =
        "{\"time\": \"" + IsoUtcText(utc) + "\", \"frequency\": " + Number("#.000", f);
    if (v > 0)
        json += ", \"voltage\": " + Number("0.0", v);
    json += ", \"delta\": " + Number("0.000", D);
    json += ", \"rocof\": " + Number("0.0000", R);
    json += '}';
    return json;
}

std::string EventPayload(const TTriggerFields& fields) {
    return "{\"date\": " + JsonString(fields[0]) + ", \"start\": " + JsonString(fields[1]) +
           ", \"stop\": " + JsonString(fields[2]) + ", \"delta_f\": " + JsonNumber(fields[3]) +
           ", \"slope\": " + JsonNumber(fields[4]) + ", \"type\": " + JsonString(fields[5]) + "}";
}
