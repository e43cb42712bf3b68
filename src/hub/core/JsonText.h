#pragma once
// Writing the hub's own JSON messages.
#include <string>
#include <string_view>

// text as a JSON string literal, quotes included; control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);
