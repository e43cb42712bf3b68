#include "NoSampleReason.h"

#include <algorithm>

namespace {

// Digits, commas and colons in UTF-16 each have a NUL beside them: at least a third of the
// first bytes are NUL (the byte-order mark itself may already be gone with the first line's
// first characters).
bool LooksLikeUtf16(std::string_view text) {
    const std::string_view head = text.substr(0, 64);
    return head.size() >= 4 &&
           static_cast<std::size_t>(std::count(head.begin(), head.end(), '\0')) * 3 >= head.size();
}

} // namespace

std::string NoSampleReason(std::string_view text) {
    if (text.empty())
        return "the file is empty.";
    if (LooksLikeUtf16(text))
        return "it looks like UTF-16 text; data lines are read as UTF-8.";
    if (text.find('\0') != std::string_view::npos)
        return "it holds binary data (NUL bytes), not lines of text.";
    if (text.find_first_of("\r\n") == std::string_view::npos && text.size() > 80)
        return "it has no line end, so the whole file is one line.";
    return "no line has the form hh:nn:ss.zzz,frequency,voltage,delta,rate of change.";
}
