/*
 * Parses text that must be exactly one JSON object into a map from keys to values. It is a
 * recursive-descent reader over a string_view with one position. Object reads the top level, Value
 * dispatches on the first character, and Container checks nested arrays and objects without
 * keeping their members. Strings are decoded; numbers, literals and nested containers keep their
 * source text. Any syntax error, depth beyond MaxJsonDepth or trailing text gives nullopt.
 */
#include "JsonObject.h"

#include <cstdint>

namespace {

class TJsonReader {
public:
    explicit TJsonReader(std::string_view text) : FText(text) {}

    // Whitespace is allowed around every token; an empty object "{}" gives an empty map.
    std::optional<std::map<std::string, TJsonValue>> Object() {
        std::map<std::string, TJsonValue> members;
        SkipSpace();
        if (!Take('{'))
            return std::nullopt;
        SkipSpace();
        if (!Take('}')) {
            do {
                SkipSpace();
                std::string key;
                if (!String(key))
                    return std::nullopt;
                SkipSpace();
                if (!Take(':'))
                    return std::nullopt;
                SkipSpace();
                TJsonValue value;
                if (!Value(value, 1))
                    return std::nullopt;
                // A repeated key keeps the last value read.
                members[key] = std::move(value);
                SkipSpace();
            } while (Take(','));
            if (!Take('}'))
                return std::nullopt;
        }
        SkipSpace();
        // Anything but whitespace after the closing brace makes the whole text fail.
        if (FPos != FText.size())
            return std::nullopt;
        return members;
    }

private:
    bool AtEnd() const { return FPos >= FText.size(); }
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }
    bool Take(char c) {
        // Peek returns '\0' at the end, so AtEnd is checked too; otherwise a call looking for '\0'
        // would match the end of the text.
        if (Peek() != c || AtEnd())
            return false;
        ++FPos;
        return true;
    }
    bool TakeWord(std::string_view word) {
        if (FText.substr(FPos, word.size()) != word)
            return false;
        FPos += word.size();
        return true;
    }
    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++FPos;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool Value(TJsonValue& value, int depth) {
        // Top-level member values start at depth 1 and each nested container adds one, so a deep
        // input fails instead of recursing further.
        if (depth > MaxJsonDepth)
            return false;
        const std::size_t start = FPos;
        const char c = Peek();
        if (c == '"') {
            value.Kind = TJsonValue::String;
            return String(value.Text);
        }
        bool ok;
        if (c == '{' || c == '[') {
            value.Kind = TJsonValue::Other;
            ok = Container(depth);
        } else if (c == '-' || IsDigit(c)) {
            value.Kind = TJsonValue::Number;
            ok = Number();
        } else {
            value.Kind = TJsonValue::Other;
            ok = TakeWord("true") || TakeWord("false") || TakeWord("null");
        }
        // For non-string values Text is the raw source slice: "-1.5e3" stays "-1.5e3", and a
        // nested object keeps its inner spaces.
        if (ok)
            value.Text = std::string(FText.substr(start, FPos - start));
        return ok;
    }

    // An array or an object below the top, checked but not kept apart.
    bool Container(int depth) {
        const bool object = Peek() == '{';
        const char close = object ? '}' : ']';
        ++FPos;
        SkipSpace();
        if (Take(close))
            return true;
        do {
            SkipSpace();
            if (object) {
                std::string key;
                if (!String(key))
                    return false;
                SkipSpace();
                if (!Take(':'))
                    return false;
                SkipSpace();
            }
            TJsonValue inner;
            if (!Value(inner, depth + 1))
                return false;
            SkipSpace();
        } while (Take(','));
        return Take(close);
    }

    bool Number() {
        Take('-');
        // A leading zero ends the integer part, so "01" consumes only "0"; the caller then meets
        // '1' where it wants ',' or '}' and fails.
        if (Take('0')) {
        } else if (IsDigit(Peek())) {
            while (IsDigit(Peek()) && !AtEnd())
                ++FPos;
        } else {
            return false;
        }
        if (Take('.')) {
            if (!IsDigit(Peek()) || AtEnd())
                return false;
            while (IsDigit(Peek()) && !AtEnd())
                ++FPos;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++FPos;
            if (Peek() == '+' || Peek() == '-')
                ++FPos;
            if (!IsDigit(Peek()) || AtEnd())
                return false;
            while (IsDigit(Peek()) && !AtEnd())
                ++FPos;
        }
        return true;
    }

    // Always advances by the characters it reads, so a failure leaves the position within the
    // escape.
    bool Hex4(uint32_t& code) {
        if (FPos + 4 > FText.size())
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = FText[FPos++];
            code <<= 4;
            if (IsDigit(c))
                code |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // code never exceeds 0x10FFFF here, because four hex digits or a combined surrogate pair
    // cannot go higher; 0xE9 becomes the bytes C3 A9.
    static void AppendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool Escape(std::string& out) {
        const char c = Peek();
        if (AtEnd())
            return false;
        ++FPos;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u': {
            uint32_t code;
            if (!Hex4(code))
                return false;
            if (code >= 0xD800 && code <= 0xDBFF) {
                uint32_t low;
                if (!TakeWord("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                    return false;
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xDC00 && code <= 0xDFFF) {
                return false;
            }
            AppendUtf8(out, code);
            return true;
        }
        default:
            return false;
        }
    }

    bool String(std::string& out) {
        if (!Take('"'))
            return false;
        out.clear();
        while (!AtEnd()) {
            const char c = FText[FPos++];
            if (c == '"')
                return true;
            // Raw control bytes must be escaped. Bytes at or above 0x80 are copied unchecked.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\') {
                if (!Escape(out))
                    return false;
            } else {
                out += c;
            }
        }
        return false;
    }

    std::string_view FText;
    std::size_t FPos = 0;
};

} // namespace

// A new reader per call, so the position starts at 0 each time.
std::optional<std::map<std::string, TJsonValue>> ReadJsonObject(std::string_view text) {
    return TJsonReader(text).Object();
}
