#pragma once
// Script numbers to machine integers. Every double a script can make (NaN, the
// infinities, 1e300, 4294967295, -0.5) has a defined result here; a plain cast of an
// out-of-range double is undefined behaviour.
#include <cmath>
#include <cstdint>
#include <limits>

namespace flash::avm1 {

// ECMAScript ToInt32 and ToUint32: NaN and the infinities give 0; other numbers are
// truncated toward zero and taken modulo 2^32 (4294967295 is -1 as ToInt32).
int32_t ToInt32(double n);
uint32_t ToUint32(double n);

// Where the player clamps instead of wrapping: truncated toward zero, then held within
// [low, high]; NaN counts as 0 (held within the range too).
template <typename Int>
Int ToIntegerClamped(double n, Int low, Int high) {
    double t = std::isnan(n) ? 0.0 : std::trunc(n);
    if (t <= static_cast<double>(low)) return low;
    if (t >= static_cast<double>(high)) return high;
    return static_cast<Int>(t);
}

// The same, held within the range of int.
inline int ToIntClamped(double n) {
    return ToIntegerClamped(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

}  // namespace flash::avm1
