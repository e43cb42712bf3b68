#include "EscapeForLog.h"

namespace {

void AppendHexByte(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence starting at text[i] (2..4), or 0 when the
// bytes there are not one: overlong forms, surrogates and code points above U+10FFFF
// count as malformed.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    if (at(1) < low || at(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!IsContinuation(at(k)))
            return 0;
    return length;
}

// The code point of a well-formed sequence of 2..4 bytes.
char32_t CodePoint(std::string_view sequence) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(sequence[k]); };
    char32_t cp = byte(0) & (0xFF >> (sequence.size() + 1));
    for (std::size_t k = 1; k < sequence.size(); ++k)
        cp = (cp << 6) | (byte(k) & 0x3F);
    return cp;
}

// Valid characters that still act on the lines around them: C1 controls (NEL among them)
// and the separators end lines in some viewers, the directional ones reorder the text
// that follows, and a byte-order mark in mid-file confuses readers of the log.
bool ActsOnTheLine(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

std::string Escape(std::string_view text, bool escapeBackslash) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\' && escapeBackslash) {
            out += "\\\\";
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendHexByte(out, byte);
            ++i;
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
        } else if (const std::size_t length = SequenceLength(text, i); length == 0) {
            AppendHexByte(out, byte);
            ++i;
        } else {
            const std::string_view sequence = text.substr(i, length);
            if (ActsOnTheLine(CodePoint(sequence)))
                for (char c : sequence)
                    AppendHexByte(out, static_cast<unsigned char>(c));
            else
                out.append(sequence);
            i += length;
        }
    }
    return out;
}

} // namespace

std::string EscapeForLog(std::string_view text) {
    return Escape(text, true);
}

std::string EscapeLogMessage(std::string_view text) {
    return Escape(text, false);
}
