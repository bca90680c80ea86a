/*
 * Tests the numeric conversions scripts rely on. ToInt32 and ToUint32 truncate toward zero and
 * wrap modulo 2^32. ToIntClamped and ToIntegerClamped truncate and then hold the result within a
 * range. NaN counts as 0 in all four, and each case is checked against every conversion it applies
 * to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "flash/avm1/number_conversion.h"

using flash::avm1::ToInt32;
using flash::avm1::ToIntClamped;
using flash::avm1::ToIntegerClamped;
using flash::avm1::ToUint32;

// NaN and both infinities give 0. Other values truncate first, so -1.5 becomes -1, and as uint32
// that is 4294967295.
TEST(NumberConversion, ScriptIntegersWrapModuloTwoToThe32) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double n;
        int32_t int32;
        uint32_t uint32;
    };
    // 12345678901 minus 2·2^32 is 3755744309, and as int32 that is 3755744309 − 2^32 = −539222987.
    // 1e300 is a multiple of 2^32, so it wraps to 0. The minimum int32 is written −2147483647 − 1
    // because 2147483648 does not fit in an int literal.
    for (const Case& c : std::vector<Case>{{std::nan(""), 0, 0},
                                           {kInf, 0, 0},
                                           {-kInf, 0, 0},
                                           {0.0, 0, 0},
                                           {-0.0, 0, 0},
                                           {0.9, 0, 0},
                                           {-0.9, 0, 0},
                                           {1.5, 1, 1},
                                           {-1.5, -1, 4294967295u},
                                           {-1, -1, 4294967295u},
                                           {2147483647.0, 2147483647, 2147483647u},
                                           {2147483648.0, -2147483647 - 1, 2147483648u},
                                           {-2147483648.0, -2147483647 - 1, 2147483648u},
                                           {4294967295.0, -1, 4294967295u},
                                           {4294967296.0, 0, 0},
                                           {4294967297.75, 1, 1},
                                           {-4294967297.0, -1, 4294967295u},
                                           {1e300, 0, 0},
                                           {9007199254740993.0, 0, 0},  // 2^53 + 1 rounds to 2^53
                                           {12345678901.0, -539222987, 3755744309u}}) {
        EXPECT_EQ(ToInt32(c.n), c.int32) << c.n;
        EXPECT_EQ(ToUint32(c.n), c.uint32) << c.n;
    }
}

// Out-of-range values stick at the bound instead of wrapping: 4294967295 gives INT_MAX, not −1.
TEST(NumberConversion, ClampedIntegersStayWithinTheirRange) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        double n;
        int clamped;
        std::size_t position;  // held within [0, 10]
    };
    // With bounds 0 and 10, −3.99 truncates to −3 and is raised to 0, and 10.5 truncates to 10.
    for (const Case& c : std::vector<Case>{{std::nan(""), 0, 0},
                                           {kInf, kMax, 10},
                                           {-kInf, kMin, 0},
                                           {-0.0, 0, 0},
                                           {3.99, 3, 3},
                                           {-3.99, -3, 0},
                                           {10.5, 10, 10},
                                           {2147483648.0, kMax, 10},
                                           {4294967295.0, kMax, 10},
                                           {-2147483649.0, kMin, 0},
                                           {1e300, kMax, 10},
                                           {-1e300, kMin, 0}}) {
        EXPECT_EQ(ToIntClamped(c.n), c.clamped) << c.n;
        EXPECT_EQ(ToIntegerClamped<std::size_t>(c.n, 0, 10), c.position) << c.n;
    }
    // A value past every size_t stops at SIZE_MAX exactly.
    EXPECT_EQ(ToIntegerClamped<std::size_t>(1e300, 0, SIZE_MAX), SIZE_MAX);
    EXPECT_EQ(ToIntegerClamped<int>(std::nan(""), 5, 9), 5);  // NaN counts as 0, then is held in range
}
