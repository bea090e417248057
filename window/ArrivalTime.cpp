#include "window/ArrivalTime.h"

#include <chrono>
#include <cmath>

namespace zovorad {

namespace {

bool SameDate(const TLocalTime& A, const TLocalTime& B) {
    return A.Year == B.Year && A.Month == B.Month && A.Day == B.Day;
}

// The calendar day after Time's date (the time of day is left at 0).
TLocalTime NextDay(const TLocalTime& Time) {
    using namespace std::chrono;
    const year_month_day Date{year{Time.Year}, month{static_cast<unsigned>(Time.Month)},
                              day{static_cast<unsigned>(Time.Day)}};
    const year_month_day Next{sys_days{Date} + days{1}};
    TLocalTime Result;
    Result.Year = static_cast<int>(Next.year());
    Result.Month = static_cast<int>(static_cast<unsigned>(Next.month()));
    Result.Day = static_cast<int>(static_cast<unsigned>(Next.day()));
    return Result;
}

} // namespace

std::string ArrivalText(Extended Seconds, IClock& Clock, ILocalCalendar& Calendar) {
    if (!(Seconds >= 0) || Seconds > MaxArrivalSeconds) {
        return {};
    }
    const std::int64_t Start = Clock.Now();
    // The clock shows the minute in which the last second falls.
    const std::int64_t End = Start + static_cast<std::int64_t>(std::floor(Seconds));
    const TLocalTime Now = Calendar.ToLocal(Start);
    const TLocalTime At = Calendar.ToLocal(End);

    if (SameDate(At, Now)) {
        return "Finishes today at " + Calendar.TimeText(At);
    }
    if (SameDate(At, NextDay(Now))) {
        return "Finishes tomorrow at " + Calendar.TimeText(At);
    }
    TLocalTime AYearLater = Now;
    ++AYearLater.Year;
    if (At < AYearLater) {
        return "Finishes on " + Calendar.DateText(At) + " at " + Calendar.TimeText(At);
    }
    return "Finishes in " + std::to_string(At.Year);
}

} // namespace zovorad
