/*
 * Pulls the web view's token out of the three places a request can carry it: an Authorization
 * header, a Cookie header and a urlencoded login form body. It also builds the cookie that stores
 * the token. Hex writes the cookie value and CookieToken reads it back, so the two encodings must
 * stay in step. Each extractor returns an empty string for absent or malformed input, and
 * TokenMatches never accepts anything against an empty expected token.
 */
#include "WebToken.h"

#include <cctype>

namespace {

// Cookies carry the token hex-encoded: a token may hold characters a cookie may not.
std::string Hex(std::string_view text) {
    // Each byte becomes two lowercase digits, high nibble first, so byte 0x3A gives "3a" and the
    // output is always twice the input's length.
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Accepts either case; -1 marks a non-hex character, and every caller treats that as a malformed
// value.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%xx" and '+' decoded; false when an escape is broken.
bool FormDecode(std::string_view text, std::string& decoded) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%') {
            // An escape needs two characters after '%': for "%4", i is 0, and 0 + 2 >= 2 rejects
            // it.
            if (i + 2 >= text.size())
                return false;
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            decoded += char(hi * 16 + lo);
            // Skips the two digits just used; the loop's ++i then moves past the escape.
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

// After trimming blanks, the first seven characters are compared case-insensitively with "bearer
// ". A header no longer than that, such as "Bearer" followed by a space, gives empty. Extra blanks
// around the token are trimmed off.
std::string BearerToken(std::string_view authorization) {
    authorization = Trim(authorization);
    constexpr std::string_view scheme = "bearer ";
    if (authorization.size() <= scheme.size())
        return {};
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(authorization[i])) != scheme[i])
            return {};
    return std::string(Trim(authorization.substr(scheme.size())));
}

// Walks the ';'-separated pairs in order and decodes the first whose name is exactly
// TokenCookieName. A later pair with the same name is never examined.
std::string CookieToken(std::string_view cookieHeader) {
    while (!cookieHeader.empty()) {
        const std::size_t semi = cookieHeader.find(';');
        const std::string_view pair = Trim(cookieHeader.substr(0, semi));
        cookieHeader =
            semi == std::string_view::npos ? std::string_view{} : cookieHeader.substr(semi + 1);
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos || pair.substr(0, eq) != TokenCookieName)
            continue;
        const std::string_view hex = pair.substr(eq + 1);
        // Odd-length text cannot be whole bytes. "abc" gives empty rather than falling through to
        // another pair.
        if (hex.size() % 2 != 0)
            return {};
        std::string token;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
            if (hi < 0 || lo < 0)
                return {};
            token += char(hi * 16 + lo);
        }
        return token;
    }
    return {};
}

// The first field starting literally with "token=" wins; field names are not form-decoded before
// the comparison. A broken escape in the value yields empty.
std::string LoginFormToken(std::string_view body) {
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (pair.substr(0, 6) != "token=")
            continue;
        std::string token;
        return FormDecode(pair.substr(6), token) ? token : std::string{};
    }
    return {};
}

std::string TokenCookie(const std::string& token) {
    // With no Expires or Max-Age, browsers keep this as a session cookie; Path=/ sends it with
    // every page of the site.
    return std::string(TokenCookieName) + "=" + Hex(token) + "; Path=/; HttpOnly; SameSite=Strict";
}

// Always runs over the whole of expected and feeds zero where given is short, and a length
// mismatch sets diff before the loop. For example, "ab" against "abc" still takes three steps and
// fails through that initial 1.
bool TokenMatches(std::string_view given, std::string_view expected) {
    if (expected.empty())
        return false;
    unsigned char diff = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ (i < given.size() ? given[i] : 0));
    return diff == 0;
}
