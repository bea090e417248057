// Byte counts as short sizes.
#pragma once

#include <cstdint>
#include <string>

namespace zovorad {

// "%d B" below 1 KiB, otherwise the value in the largest binary unit it
// reaches (" KB" to " EB"); Decimals < 0 lets the value choose its decimals.
std::string FormatByteSize(std::uint64_t Size, std::int8_t Decimals);

} // namespace zovorad
