#pragma once
// Reading a JSON text that must be one object, for small messages from outside (requests
// over MQTT): its top-level members, checked against the whole JSON grammar first.
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct TJsonValue {
    enum TKind { String, Number, Other }; // Other: true, false, null, an array, an object
    TKind Kind = Other;
    // A string's value with its escapes resolved (UTF-8); any other value as it stands.
    std::string Text;
};

// Nesting deeper than this is refused, so a hostile text cannot exhaust the stack.
constexpr int MaxJsonDepth = 32;

// The members of the object, a later duplicate key replacing an earlier one; none when the
// text (surrounding white space aside) is not one well-formed JSON object.
std::optional<std::map<std::string, TJsonValue>> ReadJsonObject(std::string_view text);
