// The estimate of a transfer from its size and bandwidth, and the speed that
// moves a size in a given time.
#pragma once

#include "core/Durations.h"
#include "core/Units.h"

#include <cstdint>

namespace zovorad {

struct TTransferEstimate {
    Extended Speed = 0;     // bytes per second, efficiency applied
    std::uint64_t Size = 0; // whole bytes
    TTransferPeriod Period;
};

// ERangeError when the byte count or a unit count of the breakdown reaches
// 2^63, and for sizes that round below zero or speeds that are not finite.
TTransferEstimate EstimateTransfer(Extended DataSize, TSizeUnit SizeUnit, Extended Bandwidth,
                                   TBandwidthUnit BandwidthUnit, std::uint8_t Efficiency,
                                   bool ShortFormat, TMultiples Multiples = TMultiples::Binary);

// ERangeError when the byte count or the period in seconds reaches 2^63 (also
// when a count times its unit leaves 64 bits), for a negative size or period,
// and for zero bytes over zero seconds; EZeroDivide when the period rounds to
// zero seconds and the byte count does not.
TTransferSpeed TimeToSpeed(Extended DataSize, TSizeUnit SizeUnit, const TTransferPeriod& Period,
                           TMultiples Multiples = TMultiples::Binary);

} // namespace zovorad
