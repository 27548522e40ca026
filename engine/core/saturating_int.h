#pragma once

// Conversion of a floating-point value to int that never leaves the range of
// int, for values that come from data or add up in play.

#include <cmath>
#include <limits>
#include <type_traits>

namespace vo {

// value truncated toward zero; values beyond the range of int saturate to its
// limits and a NaN gives 0.
template <class F>
int SaturatingInt(F value) {
    static_assert(std::is_floating_point<F>::value, "SaturatingInt converts floating-point values");
    if (std::isnan(value)) return 0;
    // 2^31 is exact in float and double. Every value in (-2^31 - 1, 2^31)
    // truncates into int; at or below -2^31 the result is INT_MIN either way.
    constexpr F limit = static_cast<F>(2147483648.0);
    if (value >= limit) return std::numeric_limits<int>::max();
    if (value <= -limit) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace vo
