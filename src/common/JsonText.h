#pragma once
// Writing JSON texts: the monitor's published messages and the hub's own.
#include <string>
#include <string_view>

// text as a JSON string literal, quotes included; control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);
