// Durations in words.
#include "core/Durations.h"
#include "tests/core/PeriodSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace zovorad {
namespace {

using test::Period;

// Units with a count of zero are left out, so a period of nothing gives an empty text, and so does
// 0.5 s when rounded, since the tie goes to 0. The singular is used for exactly 1: both 0.5 and
// 1.5 take the plural. Counts are printed as they come, even 101806632 days.
TEST(FormatDuration, DurationInWords) {
    struct Case {
        TTransferPeriod Period;
        bool RoundSeconds;
        const char* Text;
    };
    // Built by the same division by 100 that the estimate tests expect of Period.Seconds, so the
    // text is checked on the value that a real estimate delivers.
    const Extended S4316 = 4316.0L / 100;
    const std::vector<Case> Cases = {
        {Period(0, 0, 0, 0, 2, 23, S4316), true, "2 hours, 23 minutes, 43 seconds"},
        {Period(0, 0, 0, 0, 2, 23, S4316), false, "2 hours, 23 minutes, 43.16 seconds"},
        {Period(278922, 3, 1, 5, 4, 50, 8), true,
         "278922 years, 3 months, 1 week, 5 days, 4 hours, 50 minutes, 8 seconds"},
        {Period(0, 0, 0, 101806632, 4, 50, 8), false,
         "101806632 days, 4 hours, 50 minutes, 8 seconds"},
        {Period(1, 1, 1, 1, 1, 1, 1), true,
         "1 year, 1 month, 1 week, 1 day, 1 hour, 1 minute, 1 second"},
        {Period(2, 2, 2, 2, 2, 2, 2), true,
         "2 years, 2 months, 2 weeks, 2 days, 2 hours, 2 minutes, 2 seconds"},
        {Period(0, 0, 0, 0, 0, 0, 1), true, "1 second"},
        {Period(0, 0, 0, 0, 0, 0, 1), false, "1 second"},
        {Period(0, 0, 0, 0, 0, 0, 1.5L), false, "1.5 seconds"},
        {Period(0, 0, 0, 0, 0, 0, 30.5L), true, "30 seconds"},
        {Period(0, 0, 0, 0, 0, 0, 31.5L), true, "32 seconds"},
        {Period(0, 0, 0, 0, 0, 0, 0.5L), true, ""},
        {Period(0, 0, 0, 0, 0, 0, 0.5L), false, "0.5 seconds"},
        {Period(0, 0, 0, 0, 1, 0, 0), true, "1 hour"},
        {Period(0, 0, 0, 0, 0, 0, 0), false, ""},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FormatDuration(C.Period, C.RoundSeconds), C.Text);
}

// Seconds that read 60 once rounded as shown are a full minute: the whole
// units and that minute are broken down again, up to the largest unit of
// the form (years in the long form, days in the short one).
TEST(FormatDuration, SecondsShownAsSixtyMakeAFullMinute) {
    struct Case {
        TTransferPeriod Period;
        // The flag decides two things: whether seconds are shown whole or with up to two decimals,
        // and how far a carry may climb. With a full minute added to 6 days, 23 hours and 59
        // minutes, true gives 1 week and false gives 7 days.
        bool RoundSeconds;
        const char* Text;
    };
    // Months count 30 days and years 365 when the period is rebuilt. Twelve months and 4 days are
    // 364 days; the carried minute completes day 365, hence 1 year. With 3 years, 11 months and 4
    // days it completes day 1430, which is 3 * 365 + 11 * 30 + 5. The rows at 59.49 and 59.994 sit
    // just below the rounding limit and must not carry.
    const std::vector<Case> Cases = {
        {Period(0, 0, 0, 0, 0, 1, 60), true, "2 minutes"},
        {Period(0, 0, 0, 0, 0, 1, 60), false, "2 minutes"},
        {Period(0, 0, 0, 0, 0, 59, 60), true, "1 hour"},
        {Period(0, 0, 0, 0, 0, 59, 59.5L), true, "1 hour"}, // 59.5 rounds to 60
        {Period(0, 0, 0, 0, 0, 59, 59.49L), true, "59 minutes, 59 seconds"},
        {Period(0, 0, 0, 0, 0, 9, 59.6L), true, "10 minutes"},
        {Period(0, 0, 0, 0, 0, 1, 59.995L), false, "2 minutes"}, // reads 60.00
        {Period(0, 0, 0, 0, 0, 1, 59.994L), false, "1 minute, 59.99 seconds"},
        {Period(0, 0, 0, 6, 23, 59, 59.6L), true, "1 week"},
        {Period(0, 0, 0, 6, 23, 59, 60), false, "7 days"},
        {Period(0, 0, 4, 1, 23, 59, 60), true, "1 month"}, // 30 days
        {Period(0, 12, 0, 4, 23, 59, 60), true, "1 year"}, // 365 days
        {Period(3, 11, 0, 4, 23, 59, 60), true, "3 years, 11 months, 5 days"},
        {Period(0, 0, 0, 101806632, 23, 59, 60), false, "101806633 days"},
        {Period(0, 0, 0, 0, 2, 0, 60), true, "2 hours, 1 minute"},
        {Period(0, 0, 0, 0, 0, 0, 60), false, "1 minute"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FormatDuration(C.Period, C.RoundSeconds), C.Text)
            << C.Text << (C.RoundSeconds ? " (long)" : " (short)");
}

// The text is made from the unit fields alone. The 12345 s set here would otherwise read 3 hours,
// 25 minutes, 45 seconds.
TEST(FormatDuration, IgnoresTotalSecondsAndMilliseconds) {
    TTransferPeriod P = Period(0, 0, 0, 0, 0, 5, 0);
    P.TotalSeconds = 12345;
    P.Milliseconds = 990;
    EXPECT_EQ(FormatDuration(P, false), "5 minutes");
}

} // namespace
} // namespace zovorad
