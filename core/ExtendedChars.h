// Reading an extended float from text, exactly, on every system.
#pragma once

#include "core/Numeric.h"

#include <charconv>

namespace zovorad {

// std::from_chars(First, Last, Value) for Extended in the general format:
// an optional minus, digits with an optional full stop, an optional
// exponent; the same result, end and error. Where the standard library reads
// long double through double (libstdc++ without uselocale, as on MinGW), the
// C runtime's strtold reads it instead, to the last bit.
std::from_chars_result ExtendedFromChars(const char* First, const char* Last, Extended& Value);

} // namespace zovorad
