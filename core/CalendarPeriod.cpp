#include "core/CalendarPeriod.h"

namespace zovorad {

namespace {

constexpr Extended CalendarYear = 31556926;
constexpr Extended CalendarMonth = 2629743.83L;

} // namespace

Extended CalendarSeconds(const TCalendarPeriod& Period) {
    // Summed from the largest unit down.
    Extended S = Period.Years * CalendarYear + Period.Months * CalendarMonth;
    S = Period.Weeks * 604800 + S;
    S = Period.Days * 86400 + S;
    S = Period.Hours * 3600 + S;
    S = Period.Minutes * 60 + S;
    return S + Period.Seconds;
}

} // namespace zovorad
