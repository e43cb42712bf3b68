#pragma once
// Text from outside (a device's packet) made safe for one log line: control characters
// (below 0x20 and 0x7F), C1 controls and bytes that are not valid UTF-8 become \xNN, and
// a backslash becomes "\\", so a device can neither start a forged line nor break the
// file's encoding, and the escapes stay unambiguous. Valid UTF-8 passes unchanged.
#include <string>
#include <string_view>

std::string EscapeForLog(std::string_view text);
