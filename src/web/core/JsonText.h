#pragma once
// Small pieces of JSON text shared by the web view's answers.
#include <string>

// A finite number in its shortest exact form; null for NaN and infinities.
void AppendJsonNumber(std::string& json, double value);
// ", \"key\": " (or without the comma for the first member).
void AppendJsonKey(std::string& json, const char* key, bool first = false);
// A setting held at single precision as the decimal it was written as (60.05f gives
// 60.05, not 60.04999923706055).
double DecimalOf(float value);
