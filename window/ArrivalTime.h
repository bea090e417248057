// When a transfer that starts now ends, by the user's clock and calendar.
#pragma once

#include "core/Numeric.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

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

// How the user's country writes a date and a time of day: the order of
// day, month and year, and the 12- or 24-hour clock.
struct TDateHabits {
    enum class TOrder : std::uint8_t { DayMonthYear, MonthDayYear, YearMonthDay };
    TOrder Order = TOrder::DayMonthYear;
    bool TwelveHour = false;
    bool operator==(const TDateHabits&) const = default;
};

// The habits that a locale's long date pattern and short time pattern show,
// in the pattern letters of Qt and Unicode: d, M (or L) and y for day, month
// and year, a or A for the AM/PM mark; text in single quotes is no letter.
// A pattern without them gives day-month-year and 24 hours.
TDateHabits DateHabitsOf(std::string_view DatePattern, std::string_view TimePattern);

// A time of day in English by the habits: "15:42", or "3:42 PM" on the
// 12-hour clock. No seconds: an estimate has none to tell.
std::string EnglishTime(const TLocalTime& Time, const TDateHabits& Habits);
// A date with its day of the week in English by the habits: "Friday,
// 18 December 2026", "Friday, December 18, 2026", "Friday, 2026 December 18".
std::string EnglishDate(const TLocalTime& Time, const TDateHabits& Habits);

// The user's time zone, and the habits of the user's country. The program
// speaks English, so the names of days and months are English whatever the
// language of the locale.
class ILocalCalendar {
public:
    virtual ~ILocalCalendar() = default;
    // The local date and time of an instant in seconds since the epoch.
    virtual TLocalTime ToLocal(std::int64_t Instant) = 0;
    virtual TDateHabits Habits() = 0;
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
