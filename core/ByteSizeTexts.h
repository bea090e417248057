// Byte counts as short sizes.
#pragma once

#include "core/Units.h"

#include <cstdint>
#include <string>

namespace zovorad {

// "%d B" below one KB, otherwise the value in the largest unit it reaches
// (" KB" to " EB", steps of 1024 or, for decimal multiples, of 1000);
// Decimals < 0 lets the value choose its decimals.
std::string FormatByteSize(std::uint64_t Size, std::int8_t Decimals,
                           TMultiples Multiples = TMultiples::Binary);

} // namespace zovorad
