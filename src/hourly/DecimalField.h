#pragma once
// The one decimal shape the monitor writes, read without any allocation or locale.
#include <cstdint>

// Reads "[-]digits[.digits]" with at most 15 digits from p onwards (never past end) and
// leaves p after it. The mantissa and the power of ten are both exact doubles, so one
// division gives the correctly rounded value, the same as any exact parser. False, with p
// unchanged, when the text there has another shape; what follows is not looked at.
inline bool ReadDecimalField(const char*& p, const char* end, double& value) {
    static constexpr double ExactPowersOf10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    const char* q = p;
    const bool negative = q != end && *q == '-';
    q += negative;
    uint64_t mantissa = 0;
    const char* const intStart = q;
    while (q != end && isDigit(*q))
        mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
    int digits = static_cast<int>(q - intStart);
    if (digits == 0)
        return false;
    int decimals = 0;
    if (q != end && *q == '.') {
        const char* const fracStart = ++q;
        while (q != end && isDigit(*q))
            mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
        decimals = static_cast<int>(q - fracStart);
        if (decimals == 0)
            return false;
        digits += decimals;
    }
    if (digits > 15)
        return false;
    value = static_cast<double>(mantissa) / ExactPowersOf10[decimals];
    if (negative)
        value = -value;
    p = q;
    return true;
}
