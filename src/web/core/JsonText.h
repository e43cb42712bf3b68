#pragma once
// Small pieces of JSON text shared by the web view's answers.
#include <string>

// A finite number in its shortest exact form; null for NaN and infinities.
void AppendJsonNumber(std::string& json, double value);
// ", \"key\": " (or without the comma for the first member).
void AppendJsonKey(std::string& json, const char* key, bool first = false);
