/*
 * Checks a number text against the JSON number grammar in one left-to-right pass, and also bounds
 * the value of its exponent.
 */
#include "StorableNumber.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips one or more digits; false when there is none.
bool Digits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at > start;
}

} // namespace

bool IsStorableNumber(std::string_view text) {
    constexpr int MaxExponent = 900;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        ++at;
    if (!Digits(text, at))
        return false;
    // A decimal point must be followed by digits, so "1." is refused and "1.5" goes on.
    if (at < text.size() && text[at] == '.' && !Digits(text, ++at))
        return false;
    if (at == text.size())
        return true;
    if (text[at] != 'e' && text[at] != 'E')
        return false;
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    int exponent = 0;
    const std::size_t start = at;
    // The exponent is checked as each digit is added, so a long run of digits returns false before
    // the int can overflow; "1e901" stops at 901.
    for (; at < text.size() && IsDigit(text[at]); ++at)
        if ((exponent = exponent * 10 + (text[at] - '0')) > MaxExponent)
            return false;
    return at > start && at == text.size();
}
