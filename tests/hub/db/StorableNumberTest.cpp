/*
 * Checks that IsStorableNumber accepts plain JSON number text and rejects malformed forms,
 * non-JSON spellings, and exponents outside the range these cases bound.
 */
#include "StorableNumber.h"

#include <gtest/gtest.h>

namespace {

TEST(StorableNumber, JsonNumbersWithinNumericsReach) {
    for (const char* good :
         {"60.010", "0", "-0.004", "230.0", "6e1", "1.5E-3", "-2e+900", "1e-900"})
        EXPECT_TRUE(IsStorableNumber(good)) << good;
    // The range ends at exponent 900 either way: 1e-900 and -2e+900 pass while 1e901 and 1e-901
    // fail.
    for (const char* bad : {"", "-", ".5", "5.", "1e", "1e+", "1e901", "1e-901", "1e99999999999",
                            "NaN", "Infinity", "0x10", "1,5", " 1", "1 ", "+1", "1.2.3", "1e5x"})
        EXPECT_FALSE(IsStorableNumber(bad)) << bad;
}

} // namespace
