// Numbers as texts: decimals, rounding of digit strings, fixed-point and
// grouped texts.
#pragma once

#include "core/Numeric.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zovorad {

// Number of decimal places X needs (tolerance 1e-10).
int CountDecimals(Extended X);
// 0, 1 or 2, picked from the hundredths of X.
int DisplayDecimals(Extended X);

// Rounds the decimal digit string Digits (no sign, no point) half away from
// zero so that it keeps Keep digits; returns true on a carry out of the
// first digit ("999" kept to 2 becomes "100" with a carry). A string of Keep
// digits or fewer stays as it is.
bool RoundDigits(std::string& Digits, std::size_t Keep);

// X as text with Decimals decimals (0 to 1000, else std::invalid_argument):
// first to 18 significant digits (ties to even), then half away from zero
// at the last decimal. Full stop as decimal separator, no grouping, whatever
// the process locale. Digits past the 18th read 0; a value that rounds to
// zero has no sign; infinities and NaN read "INF", "-INF" and "NAN".
std::string FormatFixed(Extended X, int Decimals);

// A whole number (X rounded to no decimals by the rule above) with its digits
// grouped in threes by Separator.
std::string FormatGrouped(Extended X, const std::string& Separator);
// A count with all its digits, exact to the last one, grouped in threes by
// Separator: a 64-bit count may have more digits than the 18 of a number
// text.
std::string FormatGroupedCount(std::uint64_t Count, const std::string& Separator);
// A count with all its digits, ungrouped.
std::string CountText(std::uint64_t Count);

} // namespace zovorad
