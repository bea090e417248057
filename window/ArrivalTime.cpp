/*
 * Turns a number of remaining seconds into an English sentence about when they run out, and reads
 * a locale's patterns for the way it writes dates and times. ArrivalText takes the time from the
 * clock once, adds the whole seconds to that instant and has the calendar convert both ends to
 * local time. The two local dates then choose the wording, from a time of day down to a bare year.
 * EnglishTime and EnglishDate write the parts by the calendar's habits. Nothing is kept between
 * calls.
 */
#include "window/ArrivalTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace zovorad {

namespace {

bool SameDate(const TLocalTime& A, const TLocalTime& B) {
    return A.Year == B.Year && A.Month == B.Month && A.Day == B.Day;
}

// The calendar day after Time's date (the time of day is left at 0).
TLocalTime NextDay(const TLocalTime& Time) {
    using namespace std::chrono;
    // The step goes through a count of days, so the ends of months and years carry over: 31
    // December 2026 gives 1 January 2027.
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

TDateHabits DateHabitsOf(std::string_view DatePattern, std::string_view TimePattern) {
    // The first place of each letter outside quoted text.
    const auto FirstOf = [](std::string_view Pattern, std::string_view Letters) {
        bool Quoted = false;
        for (std::size_t I = 0; I < Pattern.size(); ++I) {
            if (Pattern[I] == '\'') {
                Quoted = !Quoted;
            } else if (!Quoted && Letters.find(Pattern[I]) != std::string_view::npos) {
                return I;
            }
        }
        return std::string_view::npos;
    };
    // "ddd" and "dddd" name the day of the week; the day of the month is a
    // run of one or two.
    std::size_t Day = std::string_view::npos;
    for (std::size_t I = 0; I < DatePattern.size();) {
        const std::size_t Found = FirstOf(DatePattern.substr(I), "d");
        if (Found == std::string_view::npos) {
            break;
        }
        std::size_t Run = I + Found;
        std::size_t End = Run;
        while (End < DatePattern.size() && DatePattern[End] == 'd') {
            ++End;
        }
        // In "dddd, d MMMM yyyy" the run at 0 is four long and is skipped; the run at 6 is one
        // long and becomes Day.
        if (End - Run <= 2) {
            Day = Run;
            break;
        }
        I = End;
    }
    const std::size_t Month = FirstOf(DatePattern, "ML");
    const std::size_t Year = FirstOf(DatePattern, "y");
    TDateHabits Habits;
    // The year is tested first, since a pattern such as "yyyy MMMM d" also has its month before
    // its day and would otherwise count as month-day-year.
    if (Year != std::string_view::npos && Month != std::string_view::npos && Year < Month) {
        Habits.Order = TDateHabits::TOrder::YearMonthDay;
    } else if (Day != std::string_view::npos && Month != std::string_view::npos && Month < Day) {
        Habits.Order = TDateHabits::TOrder::MonthDayYear;
    }
    Habits.TwelveHour = FirstOf(TimePattern, "aA") != std::string_view::npos;
    return Habits;
}

std::string EnglishTime(const TLocalTime& Time, const TDateHabits& Habits) {
    char Text[16];
    if (Habits.TwelveHour) {
        // Hours 0 and 12 both show as 12, told apart by the mark: 0 gives 12 AM, 12 gives 12 PM
        // and 15 gives 3 PM.
        const int Hour = Time.Hour % 12 == 0 ? 12 : Time.Hour % 12;
        std::snprintf(Text, sizeof Text, "%d:%02d %s", Hour, Time.Minute,
                      Time.Hour < 12 ? "AM" : "PM");
    } else {
        std::snprintf(Text, sizeof Text, "%02d:%02d", Time.Hour, Time.Minute);
    }
    return Text;
}

std::string EnglishDate(const TLocalTime& Time, const TDateHabits& Habits) {
    using namespace std::chrono;
    static const char* const Days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
    static const char* const Months[] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
    const year_month_day Date{year{Time.Year}, month{static_cast<unsigned>(Time.Month)},
                              day{static_cast<unsigned>(Time.Day)}};
    // c_encoding counts from Sunday as 0, so Days has to begin with Sunday.
    const std::string Weekday = Days[weekday{sys_days{Date}}.c_encoding()];
    const std::string Month = Months[(Time.Month - 1) % 12];
    const std::string Day = std::to_string(Time.Day);
    const std::string Year = std::to_string(Time.Year);
    switch (Habits.Order) {
    case TDateHabits::TOrder::MonthDayYear:
        return Weekday + ", " + Month + " " + Day + ", " + Year;
    case TDateHabits::TOrder::YearMonthDay:
        return Weekday + ", " + Year + " " + Month + " " + Day;
    case TDateHabits::TOrder::DayMonthYear:
        break;
    }
    return Weekday + ", " + Day + " " + Month + " " + Year;
}

std::string ArrivalText(Extended Seconds, IClock& Clock, ILocalCalendar& Calendar) {
    // Written as a negation so that NaN, which fails every comparison, is turned away too. The
    // upper bound also keeps the cast to 64 bits below in range.
    if (!(Seconds >= 0) || Seconds > MaxArrivalSeconds) {
        return {};
    }
    const std::int64_t Start = Clock.Now();
    // The clock shows the minute in which the last second falls.
    const std::int64_t End = Start + static_cast<std::int64_t>(std::floor(Seconds));
    const TLocalTime Now = Calendar.ToLocal(Start);
    const TLocalTime At = Calendar.ToLocal(End);

    const TDateHabits Habits = Calendar.Habits();
    if (SameDate(At, Now)) {
        return "Finishes today at " + EnglishTime(At, Habits);
    }
    if (SameDate(At, NextDay(Now))) {
        return "Finishes tomorrow at " + EnglishTime(At, Habits);
    }
    // Moments compare field by field, so this one need not be a real date: from 29 February 2028
    // it is 29 February 2029, which still sorts between 28 February and 1 March. An arrival at
    // exactly the same moment a year later already gets the year alone.
    TLocalTime AYearLater = Now;
    ++AYearLater.Year;
    if (At < AYearLater) {
        return "Finishes on " + EnglishDate(At, Habits) + " at " + EnglishTime(At, Habits);
    }
    return "Finishes in " + std::to_string(At.Year);
}

} // namespace zovorad
