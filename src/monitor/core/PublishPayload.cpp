/*
 * Builds the JSON texts for readings and record lines by hand. Number fields are copied from their
 * source text where they already are JSON numbers, and null is written otherwise. ReadingPayload
 * splits an hourly data line at its commas and picks frequency, optional voltage, delta and rocof
 * by field count. EventPayload does the same for the record fields. RecordStartTime parses a
 * record's date and start texts into a TDateTime, which TPublishFeed turns into UTC for the
 * event's "time".
 */
#include "PublishPayload.h"

#include "IsoTime.h"
#include "JsonText.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from pos on; returns how many.
std::size_t SkipDigits(std::string_view s, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < s.size() && IsDigit(s[pos]))
        ++pos;
    return pos - start;
}

// Whether text is a JSON number as it stands.
bool IsJsonNumber(std::string_view text) {
    // Accepts the JSON grammar only: "0", "-0.5" and "1e-3" pass; "01", "-", "1.", "+1", ".5" and
    // any surrounding blanks fail.
    std::size_t pos = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t first = pos;
    const std::size_t intDigits = SkipDigits(text, pos);
    // A zero may stand alone but cannot lead further digits.
    if (intDigits == 0 || (intDigits > 1 && text[first] == '0'))
        return false;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (SkipDigits(text, pos) == 0)
            return false;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        if (SkipDigits(text, pos) == 0)
            return false;
    }
    return pos == text.size();
}

// A decimal text as a JSON number: a bare leading point (".5", "-.5") gets its zero;
// anything that is still not a JSON number, the empty text included, becomes null.
void AppendJsonNumber(std::string& out, std::string_view text) {
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    // ".5" becomes "0.5" and "-.5" becomes "-0.5"; ".", "-." and ".e1" still fail and give null.
    if (sign < text.size() && text[sign] == '.') {
        std::string withZero(text.substr(0, sign));
        withZero += '0';
        withZero += text.substr(sign);
        out += IsJsonNumber(withZero) ? withZero : "null";
        return;
    }
    out += IsJsonNumber(text) ? text : "null";
}

} // namespace

std::string IsoUtcText(TDateTime utc) {
    std::string text;
    AppendIsoUtc(text, utc);
    return text;
}

std::string JsonString(const std::string& text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

std::string ReadingPayload(TDateTime utc, std::string_view dataLine, uint64_t seq,
                           uint32_t occurrence) {
    std::string_view fields[5];
    std::size_t count = 0;
    // At most five fields are split, and text after the fifth comma is not read; an empty line
    // yields one empty field.
    for (std::size_t start = 0; count < 5;) {
        const std::size_t comma = dataLine.find(',', start);
        // For the last field comma is npos, so the length reaches past the end and substr takes
        // the rest.
        fields[count++] = dataLine.substr(start, comma - start);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Five fields are time, f, v, D, R; four are time, f, D, R; so delta and rocof are the last
    // two either way. "12:00:00.000,60.001,0.003,-0.0002" gives count 4: frequency 60.001, no
    // voltage, delta 0.003, rocof -0.0002.
    const bool withVoltage = count == 5;
    std::string json;
    json.reserve(128);
    json += "{\"time\": \"";
    AppendIsoUtc(json, utc);
    json += "\", \"frequency\": ";
    AppendJsonNumber(json, count > 1 ? fields[1] : "");
    if (withVoltage) {
        json += ", \"voltage\": ";
        AppendJsonNumber(json, fields[2]);
    }
    json += ", \"delta\": ";
    // With three fields or fewer, delta and rocof are null.
    AppendJsonNumber(json, count > 3 ? fields[count - 2] : "");
    json += ", \"rocof\": ";
    AppendJsonNumber(json, count > 3 ? fields[count - 1] : "");
    if (seq > 0) {
        json += ", \"seq\": ";
        json += std::to_string(seq);
    }
    if (occurrence > 0) {
        json += ", \"occurrence\": ";
        json += std::to_string(occurrence);
    }
    json += '}';
    return json;
}

namespace {

std::string EventMembers(const TTriggerFields& fields) {
    std::string json = "{\"date\": " + JsonString(fields[0]) +
                       ", \"start\": " + JsonString(fields[1]) +
                       ", \"stop\": " + JsonString(fields[2]) + ", \"delta_f\": ";
    AppendJsonNumber(json, fields[3]);
    json += ", \"slope\": ";
    AppendJsonNumber(json, fields[4]);
    json += ", \"type\": " + JsonString(fields[5]);
    return json;
}

} // namespace

std::string EventPayload(const TTriggerFields& fields) {
    return EventMembers(fields) + "}";
}

std::string EventPayload(const TTriggerFields& fields, std::optional<TDateTime> startUtc) {
    std::string json = EventMembers(fields) + ", \"time\": ";
    if (startUtc) {
        json += '"';
        AppendIsoUtc(json, *startUtc);
        json += '"';
    } else {
        json += "null";
    }
    json += '}';
    return json;
}

std::optional<TDateTime> RecordStartTime(const TTriggerFields& fields) {
    // Two digits, a separator, two digits, a separator, two digits: the shape of both texts.
    const auto three = [](const std::string& text, char separator, int(&parts)[3]) {
        if (text.size() != 8 || text[2] != separator || text[5] != separator)
            return false;
        for (int i = 0; i < 3; ++i) {
            const char hi = text[i * 3], lo = text[i * 3 + 1];
            if (!IsDigit(hi) || !IsDigit(lo))
                return false;
            parts[i] = (hi - '0') * 10 + (lo - '0');
        }
        return true;
    };
    int date[3], time[3];
    if (!three(fields[0], '/', date) || !three(fields[1], ':', time))
        return std::nullopt;
    // Two-digit years map to 2000 to 2099: "03/09/25" is 9 March 2025.
    const int year = 2000 + date[2];
    // The day is checked against DaysInMonth of that year and month; hours, minutes and seconds
    // need no lower bound since parsed digits are never negative.
    if (date[0] < 1 || date[0] > 12 || date[1] < 1 || date[1] > DaysInMonth(year, date[0]) ||
        time[0] > 23 || time[1] > 59 || time[2] > 59)
        return std::nullopt;
    // Whole seconds only; the milliseconds are 0.
    return EncodeDateTime({year, date[0], date[1], time[0], time[1], time[2], 0});
}
