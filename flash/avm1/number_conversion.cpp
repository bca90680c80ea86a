#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

namespace {

constexpr double kTwoTo32 = 4294967296.0;

}  // namespace

uint32_t ToUint32(double n) {
    if (!std::isfinite(n)) return 0;
    double m = std::fmod(std::trunc(n), kTwoTo32);
    if (m < 0) m += kTwoTo32;
    return static_cast<uint32_t>(m);
}

int32_t ToInt32(double n) { return static_cast<int32_t>(ToUint32(n)); }

}  // namespace flash::avm1
