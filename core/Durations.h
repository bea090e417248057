// Durations: a time in seconds broken down into calendar-like units, and the
// words that tell it.
#pragma once

#include "core/Numeric.h"

#include <cstdint>
#include <string>

namespace zovorad {

inline constexpr std::uint64_t SecondsPerWeek = 604800;
inline constexpr std::uint64_t SecondsPerDay = 86400;
inline constexpr std::uint64_t SecondsPerHour = 3600;
inline constexpr std::uint64_t SecondsPerMinute = 60;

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

// T itself, or the whole second it lies within a few units in the last
// place of.
Extended SnapToWholeSecond(Extended T);
// T seconds broken down as EstimateTransfer breaks down its time (years of
// 365 days, months of 30; years, months and weeks only in the long form);
// ERangeError when a unit count reaches 2^63.
TTransferPeriod BreakDownPeriod(Extended T, bool ShortFormat);

std::string FormatDuration(const TTransferPeriod& Period, bool RoundSeconds);

} // namespace zovorad
