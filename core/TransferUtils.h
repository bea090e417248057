// Units, transfer records, the transfer estimate, speed conversions and the
// texts of speeds, bandwidths and durations.
#pragma once

#include "core/Errors.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace zovorad {

// All fractional quantities are 80-bit extended floats.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Zovorad needs long double with a 64-bit significand (x87 extended precision)");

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

// A duration broken into calendar-like units.
struct TTransferPeriod {
    Extended TotalSeconds = 0;
    std::uint64_t Years = 0;
    std::uint64_t Months = 0;
    std::uint64_t Weeks = 0;
    std::uint64_t Days = 0;
    std::uint64_t Hours = 0;
    std::uint64_t Minutes = 0;
    Extended Seconds = 0;
    std::uint16_t Milliseconds = 0;
};

struct TTransferEstimate {
    Extended Speed = 0;     // bytes per second, efficiency applied
    std::uint64_t Size = 0; // whole bytes
    TTransferPeriod Period;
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

// ERangeError when the byte count or a unit count of the breakdown reaches
// 2^63, and for sizes that round below zero or speeds that are not finite.
TTransferEstimate EstimateTransfer(Extended DataSize, TSizeUnit SizeUnit, Extended Bandwidth,
                                   TBandwidthUnit BandwidthUnit, std::uint8_t Efficiency,
                                   bool ShortFormat, TMultiples Multiples = TMultiples::Binary);

// T seconds broken down as EstimateTransfer breaks down its time (years,
// months and weeks only in the long form); ERangeError when a unit count
// reaches 2^63.
// T itself, or the whole second it lies within a few units in the last
// place of.
Extended SnapToWholeSecond(Extended T);
TTransferPeriod BreakDownPeriod(Extended T, bool ShortFormat);

// Number of decimal places X needs (tolerance 1e-10).
int CountDecimals(Extended X);
// "%.0f", "%.1f" or "%.2f", picked from the hundredths of X.
std::string DecimalsFormat(Extended X);
// "%.Nf" with N = CountDecimals(X).
std::string PreciseFormat(Extended X);

// X as text with a format "%.Nf": first to 18 significant digits (ties to
// even), then half away from zero at the N-th decimal. Full stop as decimal
// separator, no grouping, whatever the process locale. Digits past the 18th
// read 0; a value that rounds to zero has no sign; infinities and NaN read
// "INF", "-INF" and "NAN". std::invalid_argument for any other format.
std::string FormatFloat(const std::string& Format, Extended X);
// The same with N given directly (0 to 1000, else std::invalid_argument).
std::string FormatFixed(Extended X, int Decimals);

// A whole number (X rounded to no decimals by the rule above) with its digits
// grouped in threes by Separator ("%.0n").
std::string FormatGrouped(Extended X, const std::string& Separator);
// A count with all its digits, exact to the last one, grouped in threes by
// Separator: a 64-bit count may have more digits than the 18 of a number
// text.
std::string FormatGroupedCount(std::uint64_t Count, const std::string& Separator);

// In the best-fitting step of 1024, or of 1000 for decimal multiples.
TTransferSpeed MakeTransferSpeed(Extended BytesPerSecond,
                                 TMultiples Multiples = TMultiples::Binary);
// Steps 0: steps of 1000 (network cards); Steps 1: steps of 1024; any other
// Steps: std::out_of_range.
TBandwidthPreset MakeBandwidth(int Steps, Extended BitsPerSecond);
std::string FormatPresetSpeed(Extended Value, TBandwidthUnit Unit);
std::string FormatDuration(const TTransferPeriod& Period, bool RoundSeconds);

// ERangeError when the byte count or the period in seconds reaches 2^63 (also
// when a count times its unit leaves 64 bits), for a negative size or period,
// and for zero bytes over zero seconds; EZeroDivide when the period rounds to
// zero seconds and the byte count does not.
TTransferSpeed TimeToSpeed(Extended DataSize, TSizeUnit SizeUnit, const TTransferPeriod& Period,
                           TMultiples Multiples = TMultiples::Binary);
// The bandwidth that carries a transfer speed, in steps of the same multiple:
// each bandwidth unit is 8 times the transfer unit of the same ordinal.
TBandwidthPreset SpeedToBandwidth(Extended Value, TTransferUnit Unit,
                                  TMultiples Multiples = TMultiples::Binary);

// Round to nearest, ties to even, as a signed 64-bit integer; ERangeError
// when the result does not fit.
std::int64_t RoundToInt64(Extended X);

} // namespace zovorad
