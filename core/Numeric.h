// The program's numbers: the extended float of every fractional quantity and
// the few operations on it and on 64-bit counts that the core shares.
#pragma once

#include "core/Errors.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace zovorad {

// All fractional quantities are 80-bit extended floats.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Zovorad needs long double with a 64-bit significand (x87 extended precision)");

// 2^63, the first value past a signed 64-bit count; exact.
inline constexpr Extended TwoPow63 = 9223372036854775808.0L;

// Fractional part, cut towards zero.
inline Extended Frac(Extended X) {
    return X - std::trunc(X);
}

// Round to nearest, ties to even, as a signed 64-bit integer; ERangeError
// when the result does not fit.
std::int64_t RoundToInt64(Extended X);

// A + B, or 2^64 - 1 where the sum would wrap.
inline std::uint64_t SaturatingAdd(std::uint64_t A, std::uint64_t B) {
    std::uint64_t Sum = 0;
    return __builtin_add_overflow(A, B, &Sum) ? std::numeric_limits<std::uint64_t>::max() : Sum;
}

} // namespace zovorad
