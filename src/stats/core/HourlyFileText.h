#pragma once
// Reading a monitor's hourly file as text.
#include <cstring>
#include <string>
#include <string_view>

// Reads the whole file into text as UTF-8, without a leading byte-order mark. A file that
// is not valid UTF-8 is read again one byte per character (bytes above 127 keep their
// code, as the 8-bit code pages do). Throws EFileError naming the file and the system's
// reason when the file cannot be read, also when it is too large to hold in memory.
void ReadHourlyText(const std::string& path, std::string& text);

// A first line whose first character is above code 127 loses its first three characters:
// the remains of a byte-order mark that the text read did not recognise.
void DropMarkOfFirstLine(std::string& text);

// Calls onLine for every line of text; lines end with CR LF, LF or CR, and a line break at
// the very end does not start another line.
template <typename TOnLine> void ForEachLine(std::string_view text, TOnLine&& onLine) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* stop = lf ? lf : end;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', stop - p));
        if (cr) {
            onLine(std::string_view(p, cr - p));
            p = (cr + 1 < end && cr[1] == '\n') ? cr + 2 : cr + 1;
        } else {
            onLine(std::string_view(p, stop - p));
            p = stop + 1;
        }
    }
}

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
