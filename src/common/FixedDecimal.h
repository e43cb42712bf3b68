#pragma once
// Fixed-point text of single-precision values, as FormatFloat writes them with the
// pictures "0.0", "0.000", "#.000" and the like, without FormatFloat's detour through a
// 15-digit decimal text: the data line of every reading is made with these.
//
// Why the result is the same: FormatFloat rounds half away from zero on the value's
// 15-significant-digit form. A float is m * 2^q with m below 2^24, so its distance from
// any half-way point of up to 6 decimals is either 0 or far larger than what the
// 15-digit form changes, and far larger than the error of one multiplication by 10^d;
// rounding the value itself therefore gives the same digits. Values outside that range
// (1e9 or more, not finite, more than 6 decimals) go through FormatFloat.
#include <string>

// Appends value with exactly `decimals` decimals and '.' as the separator; with
// leadingZero false, an integer part of 0 is left out (".500", as "#.000" does).
// A value that rounds to zero has no minus sign.
void AppendFixed(std::string& out, float value, int decimals, bool leadingZero);
