// When a transfer that starts now ends, by the user's clock and calendar.
#pragma once

#include "core/TransferUtils.h"

#include <compare>
#include <cstdint>
#include <string>

namespace zovorad {

// A moment of the user's local calendar; moments compare in time order.
struct TLocalTime {
    int Year = 1970;
    int Month = 1; // 1 to 12
    int Day = 1;   // 1 to 31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    auto operator<=>(const TLocalTime&) const = default;
};

// The wall clock.
class IClock {
public:
    virtual ~IClock() = default;
    // Whole seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t Now() = 0;
};

// The user's time zone, and dates and times as the user's locale writes them.
class ILocalCalendar {
public:
    virtual ~ILocalCalendar() = default;
    // The local date and time of an instant in seconds since the epoch.
    virtual TLocalTime ToLocal(std::int64_t Instant) = 0;
    // The time of day in the locale's short form, such as "15:42".
    virtual std::string TimeText(const TLocalTime& Time) = 0;
    // The date with its day of the week in the locale's long form, such as
    // "Friday, 18 December 2026".
    virtual std::string DateText(const TLocalTime& Time) = 0;
};

// The furthest arrival that gets a text: ten thousand years of 365.2425 days.
inline constexpr Extended MaxArrivalSeconds = 315569520000.0L;

// The end of a transfer of Seconds that starts now: "Finishes today at
// 15:42", "Finishes tomorrow at 03:10", "Finishes on Friday, 18 December
// 2026 at 03:10" while less than a year ahead, "Finishes in 2031" beyond
// that. Empty for a figure that is not a number of at least 0 seconds, or
// that lies beyond MaxArrivalSeconds.
std::string ArrivalText(Extended Seconds, IClock& Clock, ILocalCalendar& Calendar);

} // namespace zovorad
