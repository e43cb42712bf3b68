#pragma once
// The monitor's log: "YY-MM-dd hh:nn:ss.zzz - message" in UTC, UTF-8 with a byte-order
// mark on new files, CR LF. Control characters and the like in the message are escaped
// (EscapeLogMessage), so every message is exactly one line. Never fails visibly: a line
// that cannot be written waits in memory (the last 1000 at most) and is written, with its
// own time stamp, before the next line that can be.
#include <string>

void WriteLogLine(const std::string& path, const std::string& text);
