#include "core/Durations.h"

#include "core/ExtendedChars.h"
#include "core/NumberTexts.h"

#include <iterator>

namespace zovorad {

namespace {

// The long form's units: a 365-day year and a 30-day month.
constexpr std::uint64_t SecondsPerYear = 31536000;
constexpr std::uint64_t SecondsPerMonth = 2592000;

// How far, relative to it, a transfer time may lie from a whole second and
// still be taken as that second: 16 units in the last place.
constexpr Extended WholeSecondTolerance = 0x1p-59L;

// Breakdown step: takes the largest whole number of units of U seconds that
// fits into R and leaves the rest in R.
std::uint64_t TakeUnits(Extended& R, Extended U) {
    std::int64_t Q = RoundToInt64(R / U);
    if (R - static_cast<Extended>(Q) * U < 0)
        --Q;
    R = R - static_cast<Extended>(Q) * U;
    return static_cast<std::uint64_t>(Q);
}

// The breakdown units in whole seconds, from the largest.
constexpr std::uint64_t WholeUnitSeconds[] = {SecondsPerYear, SecondsPerMonth, SecondsPerWeek,
                                              SecondsPerDay,  SecondsPerHour,  SecondsPerMinute};

// Adds Minutes whole minutes to the breakdown and breaks its units down
// again below the largest unit of the form (years in the long form, days in
// the short one), so that no unit reaches the next: 59 minutes and one more
// are 1 hour. False, with P unchanged, when the largest unit would overflow.
bool AddMinutes(TTransferPeriod& P, std::uint64_t Minutes, bool LongForm) {
    std::uint64_t* Counts[] = {&P.Years, &P.Months, &P.Weeks, &P.Days, &P.Hours, &P.Minutes};
    const std::size_t Top = LongForm ? 0 : 3;
    std::uint64_t Rest = 0;
    bool Overflow = __builtin_mul_overflow(Minutes, 60, &Rest);
    for (std::size_t I = Top + 1; I < std::size(Counts); ++I) {
        std::uint64_t Seconds = 0;
        Overflow = Overflow || __builtin_mul_overflow(*Counts[I], WholeUnitSeconds[I], &Seconds) ||
                   __builtin_add_overflow(Rest, Seconds, &Rest);
    }
    std::uint64_t TopCount = 0;
    if (Overflow || __builtin_add_overflow(*Counts[Top], Rest / WholeUnitSeconds[Top], &TopCount))
        return false;
    *Counts[Top] = TopCount;
    Rest %= WholeUnitSeconds[Top];
    for (std::size_t I = Top + 1; I < std::size(Counts); ++I) {
        *Counts[I] = Rest / WholeUnitSeconds[I];
        Rest %= WholeUnitSeconds[I];
    }
    return true;
}

} // namespace

Extended SnapToWholeSecond(Extended T) {
    // A time within a few units in the last place of a whole second is that
    // second: dividing a size by a speed that was itself computed from that
    // size and a whole number of seconds gives the seconds back only to the
    // last bit, and a time one bit short of a day must not read 23 hours,
    // 59 minutes and 60 seconds.
    const Extended WholeSeconds = std::rint(T);
    if (std::fabs(T - WholeSeconds) <= WholeSeconds * WholeSecondTolerance)
        return WholeSeconds;
    return T;
}

TTransferPeriod BreakDownPeriod(Extended T, bool ShortFormat) {
    TTransferPeriod P;
    P.TotalSeconds = T;
    Extended R = T;
    if (!(T > 0)) {
        P.Seconds = T;
        return P;
    }

    if (!ShortFormat) {
        P.Years = TakeUnits(R, SecondsPerYear);
        P.Months = TakeUnits(R, SecondsPerMonth);
        P.Weeks = TakeUnits(R, SecondsPerWeek);
    }
    P.Days = TakeUnits(R, SecondsPerDay);
    P.Hours = TakeUnits(R, SecondsPerHour);
    P.Minutes = TakeUnits(R, SecondsPerMinute);

    // Hundredths of a second, without carry into the minutes: 59.995 s or
    // more reads 60.00.
    P.Seconds = static_cast<Extended>(RoundToInt64(R * 100)) / 100;
    P.Milliseconds = static_cast<std::uint16_t>(RoundToInt64(Frac(P.Seconds) * 1000));
    return P;
}

std::string FormatDuration(const TTransferPeriod& Period, bool RoundSeconds) {
    // The seconds as they will be shown. When they reach a full minute (60
    // after rounding to whole seconds, 60.00 with hundredths), the whole
    // units plus that minute are broken down again: 59 minutes, 60 seconds
    // read 1 hour.
    TTransferPeriod P = Period;
    Extended S = P.Seconds;
    if (RoundSeconds && S != 0)
        S = static_cast<Extended>(RoundToInt64(S));
    std::string SecondsText = S != 0 ? FormatFixed(S, DisplayDecimals(S)) : std::string();
    Extended Shown = 0;
    ExtendedFromChars(SecondsText.data(), SecondsText.data() + SecondsText.size(), Shown);
    if (Shown >= 60) {
        const bool LongForm = RoundSeconds || P.Years != 0 || P.Months != 0 || P.Weeks != 0;
        const Extended FullMinutes = std::floor(Shown / 60);
        if (FullMinutes < TwoPow63 &&
            AddMinutes(P, static_cast<std::uint64_t>(FullMinutes), LongForm)) {
            S = Shown - FullMinutes * 60;
            SecondsText = S != 0 ? FormatFixed(S, DisplayDecimals(S)) : std::string();
        }
    }

    std::string Text;
    const auto AddPart = [&Text](const std::string& Part) {
        if (!Text.empty())
            Text += ", ";
        Text += Part;
    };
    const auto AddCount = [&AddPart](std::uint64_t Count, const char* Singular,
                                     const char* Plural) {
        if (Count != 0)
            AddPart(CountText(Count) + " " + (Count == 1 ? Singular : Plural));
    };
    AddCount(P.Years, "year", "years");
    AddCount(P.Months, "month", "months");
    AddCount(P.Weeks, "week", "weeks");
    AddCount(P.Days, "day", "days");
    AddCount(P.Hours, "hour", "hours");
    AddCount(P.Minutes, "minute", "minutes");
    if (S != 0)
        AddPart(SecondsText + " " + (S == 1 ? "second" : "seconds"));
    return Text;
}

} // namespace zovorad
