/*
 * Writes a float in fixed-point form by rounding its magnitude to a whole number of 10^-decimals
 * units. It then prints that integer's quotient and remainder as the integer and fraction digits.
 * Values it cannot scale exactly are passed to FormatFloat with a picture built to match.
 */
#include "FixedDecimal.h"

#include "FormatSettings.h"
#include "NumberFormat.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int MaxDecimals = 6;
constexpr double Pow10[MaxDecimals + 1] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
constexpr uint64_t IntPow10[MaxDecimals + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000};

void AppendUnsigned(std::string& out, uint64_t value) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out += digits[--n];
}

} // namespace

void AppendFixed(std::string& out, float value, int decimals, bool leadingZero) {
    const double magnitude = std::fabs(static_cast<double>(value));
    if (!std::isfinite(magnitude) || decimals < 0 || decimals > MaxDecimals || magnitude >= 1e9) {
        // The picture repeats the requested form: 3 decimals without a leading zero gives "#.000".
        std::string picture = leadingZero ? "0" : "#";
        if (decimals > 0) {
            picture += '.';
            picture.append(static_cast<std::size_t>(decimals), '0');
        }
        out += FormatFloat(picture, value, MachineFormat());
        return;
    }
    // Exact: the product stays below 2^53 and adding a half is exact at that size.
    const auto scaled = static_cast<uint64_t>(std::floor(magnitude * Pow10[decimals] + 0.5));
    // The sign is tested on the original value after rounding: -0.0004 with 3 decimals scales to 0
    // and prints "0.000" or ".000", without a minus.
    if (value < 0 && scaled != 0)
        out += '-';
    const uint64_t intPart = scaled / IntPow10[decimals];
    if (intPart != 0 || leadingZero)
        AppendUnsigned(out, intPart);
    if (decimals == 0)
        return;
    out += '.';
    const uint64_t fraction = scaled % IntPow10[decimals];
    // The fraction digits are printed from the highest power down, which keeps its leading zeros:
    // scaled 1005 with 3 decimals gives "1" and "005", so "1.005".
    for (int i = decimals - 1; i >= 0; --i)
        out += static_cast<char>('0' + fraction / IntPow10[i] % 10);
}
