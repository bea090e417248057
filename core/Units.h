// Units of sizes, speeds and bandwidths, their multiples, and the texts of
// speeds and bandwidths.
#pragma once

#include "core/Numeric.h"

#include <cstdint>
#include <string>

namespace zovorad {

// A data size; multiplier 2^(10 * ordinal) bytes.
enum TSizeUnit : std::uint8_t {
    suBytes,
    suKilobytes,
    suMegabytes,
    suGigabytes,
    suTerabytes,
    suPetabytes,
    suExabytes,
};

// A transfer speed in bytes per second; multiplier 2^(10 * ordinal).
enum TTransferUnit : std::uint8_t { tuBps, tuKBps, tuMBps, tuGBps, tuTBps };

// A bandwidth in bits per second; multiplier 1024^ordinal.
enum TBandwidthUnit : std::uint8_t { buBps, buKbps, buMbps, buGbps, buTbps };

inline constexpr int SizeUnitCount = 7;
inline constexpr int TransferUnitCount = 5;
inline constexpr int BandwidthUnitCount = 5;

// The multiple of every unit: powers of 1024 (the program's own units) or
// powers of 1000 (the units in which network links, cards and disks are
// rated). The unit names stay the same in both.
enum class TMultiples : std::uint8_t { Binary, Decimal };

// A transfer speed ready for display.
struct TTransferSpeed {
    std::string Description;
    Extended Value = 0;
    TTransferUnit Unit = tuBps;
};

// A bandwidth ready for display; also a catalogue entry.
struct TBandwidthPreset {
    std::string Description;
    Extended Value = 0;
    TBandwidthUnit Unit = buBps;
};

std::string SizeUnitName(TSizeUnit Unit);
std::string TransferUnitName(TTransferUnit Unit);
std::string BandwidthUnitName(TBandwidthUnit Unit);

// 2^(10 * Power) as an exact extended value.
Extended Power1024(int Power);
// The multiplier of the unit with that ordinal, exactly: 1024^Ordinal, or
// 1000^Ordinal for decimal multiples (ordinals 0 to 6, the size units; any
// other: std::out_of_range).
Extended UnitMultiple(int Ordinal, TMultiples Multiples);

// In the best-fitting step of 1024, or of 1000 for decimal multiples.
TTransferSpeed MakeTransferSpeed(Extended BytesPerSecond,
                                 TMultiples Multiples = TMultiples::Binary);
// Steps 0: steps of 1000 (network cards); Steps 1: steps of 1024; any other
// Steps: std::out_of_range.
TBandwidthPreset MakeBandwidth(int Steps, Extended BitsPerSecond);
std::string FormatPresetSpeed(Extended Value, TBandwidthUnit Unit);

// The bandwidth that carries a transfer speed, in steps of the same multiple:
// each bandwidth unit is 8 times the transfer unit of the same ordinal.
TBandwidthPreset SpeedToBandwidth(Extended Value, TTransferUnit Unit,
                                  TMultiples Multiples = TMultiples::Binary);

} // namespace zovorad
