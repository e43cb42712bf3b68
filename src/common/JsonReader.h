#pragma once
// A strict JSON reader for what the sites send. It refuses instead of guessing: trailing
// text, bad escapes, control characters in strings, nesting deeper than a site's message
// can have. Numbers are checked against the JSON grammar and kept as text.
#include "JsonValue.h"

#include <optional>
#include <string_view>

// Arrays and objects nested deeper than this are refused: deeper than any message of a
// site ({"readings":[{...}]}) or request, shallow enough that the recursion cannot exhaust
// the stack.
constexpr int MaxJsonDepth = 16;

// nullopt when text is not exactly one JSON value (white space around it allowed).
std::optional<TJsonValue> ReadJson(std::string_view text);
