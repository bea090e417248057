#include "core/CalendarPeriod.h"

#include "core/Durations.h"

namespace zovorad {

namespace {

constexpr Extended CalendarYear = 31556926;
constexpr Extended CalendarMonth = 2629743.83L;

} // namespace

Extended CalendarSeconds(const TCalendarPeriod& Period) {
    // Summed from the largest unit down.
    Extended S = Period.Years * CalendarYear + Period.Months * CalendarMonth;
    S = Period.Weeks * SecondsPerWeek + S;
    S = Period.Days * SecondsPerDay + S;
    S = Period.Hours * SecondsPerHour + S;
    S = Period.Minutes * SecondsPerMinute + S;
    return S + Period.Seconds;
}

} // namespace zovorad
