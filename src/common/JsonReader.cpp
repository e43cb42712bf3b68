/*
 * Parses one JSON text into a TJsonValue tree by recursive descent, with a single cursor FPos that
 * each reader advances past what it consumed. ReadJson builds a TJsonParser and calls
 * ParseDocument, which allows white space around exactly one value. ParseValue dispatches on the
 * first character to the object, array, string, literal or number reader, and objects and arrays
 * call back into ParseValue for their elements. Depth rises only on objects and arrays and is
 * checked before their contents are read. Any failure returns false up the chain and the partly
 * filled value is dropped.
 */
#include "JsonReader.h"

#include <cstdint>

namespace {

class TJsonParser {
public:
    explicit TJsonParser(std::string_view text) : FText(text) {}

    bool ParseDocument(TJsonValue& out) {
        SkipSpace();
        if (!ParseValue(out, 0))
            return false;
        SkipSpace();
        // Anything left after the value and its trailing white space, as in "{} x", makes the
        // whole text fail.
        return FPos == FText.size();
    }

private:
    std::string_view FText;
    std::size_t FPos = 0;

    bool AtEnd() const { return FPos >= FText.size(); }
    // Callers check AtEnd first, because Peek itself does not.
    char Peek() const { return FText[FPos]; }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++FPos;
    }

    // substr clamps at the end of the text, so a cut-off word such as "tru" compares unequal and
    // fails without reading past the end.
    bool Literal(std::string_view word) {
        if (FText.substr(FPos, word.size()) != word)
            return false;
        FPos += word.size();
        return true;
    }

    bool ParseValue(TJsonValue& out, int depth) {
        if (AtEnd())
            return false;
        switch (Peek()) {
        case '{':
            return ParseObject(out, depth + 1);
        case '[':
            return ParseArray(out, depth + 1);
        case '"':
            out.Kind = TJsonValue::TKind::String;
            return ParseString(out.Text);
        case 't':
            out.Kind = TJsonValue::TKind::Bool;
            out.BoolValue = true;
            return Literal("true");
        case 'f':
            out.Kind = TJsonValue::TKind::Bool;
            out.BoolValue = false;
            return Literal("false");
        case 'n':
            out.Kind = TJsonValue::TKind::Null;
            return Literal("null");
        default:
            // Any other first character goes to ParseNumber, which rejects it unless it is '-' or
            // a digit.
            out.Kind = TJsonValue::TKind::Number;
            return ParseNumber(out.Text);
        }
    }

    bool ParseObject(TJsonValue& out, int depth) {
        // The outermost object has depth 1, so with MaxJsonDepth 16 a 17th nested level is refused
        // before its brace is consumed.
        if (depth > MaxJsonDepth)
            return false;
        out.Kind = TJsonValue::TKind::Object;
        ++FPos;
        SkipSpace();
        if (!AtEnd() && Peek() == '}') {
            ++FPos;
            return true;
        }
        // Each member needs a string key, a colon and a value, and the loop ends only at '}' after
        // a value, so a trailing comma as in {"a":1,} fails at the key check.
        for (;;) {
            SkipSpace();
            if (AtEnd() || Peek() != '"')
                return false;
            std::string key;
            if (!ParseString(key))
                return false;
            SkipSpace();
            if (AtEnd() || Peek() != ':')
                return false;
            ++FPos;
            SkipSpace();
            // The member is appended before its value is parsed so the value is built in place;
            // repeated names are all kept, in order.
            out.Members.push_back({std::move(key), TJsonValue{}});
            if (!ParseValue(out.Members.back().Value, depth))
                return false;
            SkipSpace();
            if (AtEnd())
                return false;
            if (Peek() == '}') {
                ++FPos;
                return true;
            }
            if (Peek() != ',')
                return false;
            ++FPos;
        }
    }

    bool ParseArray(TJsonValue& out, int depth) {
        if (depth > MaxJsonDepth)
            return false;
        out.Kind = TJsonValue::TKind::Array;
        ++FPos;
        SkipSpace();
        if (!AtEnd() && Peek() == ']') {
            ++FPos;
            return true;
        }
        for (;;) {
            SkipSpace();
            // A ']' right after a comma reaches ParseValue and fails there as a number, so [1,] is
            // refused.
            out.Items.emplace_back();
            if (!ParseValue(out.Items.back(), depth))
                return false;
            SkipSpace();
            if (AtEnd())
                return false;
            if (Peek() == ']') {
                ++FPos;
                return true;
            }
            if (Peek() != ',')
                return false;
            ++FPos;
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    std::size_t Digits() {
        const std::size_t start = FPos;
        while (!AtEnd() && IsDigit(Peek()))
            ++FPos;
        return FPos - start;
    }

    // Follows the JSON number grammar and keeps the matched text verbatim: "-0.5e+3" passes, while
    // "012", "1.", "+1" and ".5" fail.
    bool ParseNumber(std::string& text) {
        const std::size_t start = FPos;
        if (!AtEnd() && Peek() == '-')
            ++FPos;
        const std::size_t first = FPos;
        const std::size_t intDigits = Digits();
        if (intDigits == 0 || (intDigits > 1 && FText[first] == '0'))
            return false;
        if (!AtEnd() && Peek() == '.') {
            ++FPos;
            if (Digits() == 0)
                return false;
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++FPos;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-'))
                ++FPos;
            if (Digits() == 0)
                return false;
        }
        text.assign(FText.substr(start, FPos - start));
        return true;
    }

    bool Hex4(uint32_t& value) {
        // FPos never passes the text size, so the subtraction cannot wrap; fewer than four
        // characters left fails.
        if (FText.size() - FPos < 4)
            return false;
        value = 0;
        // Each hex digit shifts in four bits, so "00e9" gives 0xE9.
        for (int i = 0; i < 4; ++i) {
            const char c = FText[FPos++];
            value <<= 4;
            if (IsDigit(c))
                value |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Encodes one code point as 1 to 4 bytes by range: 0xE9 is at least 0x80 and below 0x800, so
    // it becomes 0xC3 0xA9.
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

    bool ParseEscape(std::string& out) {
        if (AtEnd())
            return false;
        const char c = FText[FPos++];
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
        case 'u':
            break;
        default:
            return false;
        }
        uint32_t code = 0;
        if (!Hex4(code))
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        AppendUtf8(out, code);
        return true;
    }

    bool ParseString(std::string& out) {
        // Callers have already seen the opening quote at FPos.
        ++FPos; // the opening quote
        for (;;) {
            if (AtEnd())
                return false;
            const char c = FText[FPos++];
            if (c == '"')
                return true;
            // Raw characters below 0x20 are refused inside a string; bytes of 0x80 and above are
            // copied through unchecked.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\') {
                if (!ParseEscape(out))
                    return false;
            } else {
                out += c;
            }
        }
    }
};

} // namespace

// A value is returned only when the whole text parsed.
std::optional<TJsonValue> ReadJson(std::string_view text) {
    TJsonValue value;
    TJsonParser parser(text);
    if (!parser.ParseDocument(value))
        return std::nullopt;
    return value;
}
