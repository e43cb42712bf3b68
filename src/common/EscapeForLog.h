#pragma once
// Text made safe for one log line, so that nothing from outside (a device's packet, a
// settings value, a file name) can start a forged line, reorder what a viewer shows or
// break the file's encoding. Control characters (below 0x20 and 0x7F), C1 controls, the
// Unicode line and paragraph separators, the bidirectional marks, embeddings, overrides
// and isolates, the byte-order mark and bytes that are not valid UTF-8 become \xNN, one
// escape per byte. Other valid UTF-8 passes unchanged.
#include <string>
#include <string_view>

// For text from a device: a backslash also becomes "\\", so the escapes stay
// unambiguous.
std::string EscapeForLog(std::string_view text);

// For a whole log message, whose own backslashes (in paths, in text already escaped by
// EscapeForLog) stay as they are.
std::string EscapeLogMessage(std::string_view text);
