/*
 * Appends JSON numbers and keys to a caller's string, using to_chars for the shortest text that
 * reads back to the same value.
 */
#include "JsonText.h"

#include <charconv>
#include <cmath>

void AppendJsonNumber(std::string& json, double value) {
    if (!std::isfinite(value)) {
        json += "null";
        return;
    }
    char text[32];
    // 32 characters hold the shortest form of any double.
    const auto result = std::to_chars(text, text + sizeof text, value);
    json.append(text, result.ptr);
}

void AppendJsonKey(std::string& json, const char* key, bool first) {
    if (!first)
        json += ", ";
    json += '"';
    json += key;
    json += "\": ";
}

double DecimalOf(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double decimal = value;
    // Printing the float at its own precision gives "60.05", and reading that text as a double
    // gives the double nearest 60.05. If the parse fails, the float's value is kept.
    std::from_chars(text, written.ptr, decimal);
    return decimal;
}
