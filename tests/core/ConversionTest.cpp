// Speed from a size and a period, and bandwidth from a speed.
#include "core/CalendarPeriod.h"
#include "core/Estimate.h"
#include "tests/core/PeriodSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace zovorad {
namespace {

using test::Period;

// A row feeds one TimeToSpeed call and pins the result twice: the unrounded speed through
// BytesPerSecond and the displayed form through Text. The expected quotients already include the
// rounding of size and period to whole numbers before the division: 4.7 GB is 5046586573 bytes
// (from 5046586572.8) and a month is 2629744 seconds (from 2629743.83).
struct TimeCase {
    const char* Name;
    Extended DataSize;
    TSizeUnit SizeUnit;
    TTransferPeriod Period;
    Extended BytesPerSecond; // the exact quotient Bytes / Total
    std::string Text;
};

TEST(TimeToSpeed, WorkedExamples) {
    const std::vector<TimeCase> Cases = {
        {"700 MB over 11 minutes 40 seconds", 700, suMegabytes, Period(0, 0, 0, 0, 0, 11, 40),
         734003200.0L / 700, "1 MB/s"},
        {"1 GB over a year of 31556926 s", 1, suGigabytes, Period(1, 0, 0, 0, 0, 0, 0),
         1073741824.0L / 31556926, "34.03 B/s"},
        {"1 GB over a month of 2629743.83 s", 1, suGigabytes, Period(0, 1, 0, 0, 0, 0, 0),
         1073741824.0L / 2629744, "408.31 B/s"},
        {"4.7 GB over an hour", 4.7L, suGigabytes, Period(0, 0, 0, 0, 1, 0, 0),
         5046586573.0L / 3600, "1.34 MB/s"},
        {"100 MB over a second", 100, suMegabytes, Period(0, 0, 0, 0, 0, 0, 1), 104857600,
         "100 MB/s"},
        {"nothing over ten seconds", 0, suBytes, Period(0, 0, 0, 0, 0, 0, 10), 0, "0 B/s"},
        {"0.6 s rounds to one second", 1, suKilobytes, Period(0, 0, 0, 0, 0, 0, 0.6L), 1024,
         "1 KB/s"},
        // 34881531.33 s, summed from the years down.
        {"every unit of the period", 1, suTerabytes, Period(1, 1, 1, 1, 1, 1, 1.5L),
         1099511627776.0L / 34881531, "30.78 KB/s"},
    };
    for (const TimeCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TTransferSpeed S = TimeToSpeed(C.DataSize, C.SizeUnit, C.Period);
        // Exact equality holds because scaling by a power of 1024 changes just the binary
        // exponent, so multiplying back restores the quotient bit for bit. A value rounded for
        // display would fail here.
        EXPECT_EQ(S.Value * Power1024(S.Unit), C.BytesPerSecond);
        EXPECT_EQ(S.Description, C.Text);
    }
}

// The transfer time dialog's period: calendar units, each count with its
// fraction, unrounded.
TEST(CalendarSeconds, CountsEveryFractionExactly) {
    // The braces fill a period from years down to seconds, so 0.5 in the fifth place is half an
    // hour, 1800 s. Unlike the periods given to TimeToSpeed, the sum is not rounded: 0.25 s stays
    // 0.25 s.
    const struct {
        const char* Name;
        TCalendarPeriod Period;
        Extended Seconds;
    } Cases[] = {
        {"half an hour", {0, 0, 0, 0, 0.5L, 0, 0}, 1800},
        {"1.5 days", {0, 0, 0, 1.5L, 0, 0, 0}, 129600},
        {"1.4 minutes", {0, 0, 0, 0, 0, 1.4L, 0}, 84},
        {"2.5 weeks", {0, 0, 2.5L, 0, 0, 0, 0}, 1512000},
        {"a year is the mean tropical year", {1, 0, 0, 0, 0, 0, 0}, 31556926},
        {"half a year", {0.5L, 0, 0, 0, 0, 0, 0}, 15778463},
        {"a month is 2629743.83 s", {0, 1, 0, 0, 0, 0, 0}, 2629743.83L},
        {"seconds keep their fraction", {0, 0, 0, 0, 0, 0, 0.25L}, 0.25L},
        {"every unit", {1, 1, 1, 1, 1, 1, 1.5L}, 34881531.33L},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // EXPECT_NEAR works on doubles, and 2629743.83 has no exact binary form, hence the
        // tolerance. Near 3.5e7 neighbouring doubles lie about 7e-9 apart, well inside 1e-6.
        EXPECT_NEAR(static_cast<double>(CalendarSeconds(C.Period)),
                    static_cast<double>(C.Seconds), 1e-6);
    }
}

// The sum is rounded once, at the end: 2 * 31556926 + 3 * 2629743.83 = 71003083.49 gives 71003083,
// equal to the byte count. Rounding each month first to 2629744 would give 71003084 and a speed
// just under 1 B/s.
TEST(TimeToSpeed, MonthIsOneTwelfthOfTheConversionYear) {
    // 3 months = 7889231.49 s; with 2 years the sum rounds to 71003083.
    const TTransferSpeed S = TimeToSpeed(71003083, suBytes, Period(2, 3, 0, 0, 0, 0, 0));
    EXPECT_EQ(S.Description, "1 B/s");
}

// 0.5 belongs with the zeros because ties go to the even number, so it rounds to 0 and not to 1.
TEST(TimeToSpeed, PeriodThatRoundsToNoSecondsIsADivisionByZero) {
    for (Extended Seconds : {0.0L, 0.4L, 0.5L}) {
        SCOPED_TRACE(static_cast<double>(Seconds));
        EXPECT_THROW(TimeToSpeed(1, suMegabytes, Period(0, 0, 0, 0, 0, 0, Seconds)), EZeroDivide);
    }
    // EXPECT_THROW discards the exception, so the call is repeated to look at its message. That
    // 0.4 s throws is already established by the loop above.
    try {
        TimeToSpeed(1, suBytes, Period(0, 0, 0, 0, 0, 0, 0.4L));
    } catch (const EZeroDivide& Error) {
        EXPECT_STRNE(Error.what(), "");
    }
}

TEST(TimeToSpeed, ValuesOutOfRangeFailWithTheRangeError) {
    // Max / N + 1 is the smallest count whose product with N leaves 64 bits. Wrapped, Max / 60 + 1
    // minutes would pass for a period of 44 seconds.
    const std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* Name;
        Extended DataSize;
        TSizeUnit SizeUnit;
        TTransferPeriod Period;
    };
    // Zero bytes over zero seconds is expected here and not among the divisions by zero: 0 / 0 has
    // no value, while a positive size over zero seconds raises EZeroDivide.
    const std::vector<Case> Cases = {
        {"zero bytes over zero seconds", 0, suBytes, Period(0, 0, 0, 0, 0, 0, 0)},
        {"zero bytes over 0.4 seconds", 0.4L, suBytes, Period(0, 0, 0, 0, 0, 0, 0.4L)},
        {"8 EB", 8, suExabytes, Period(0, 0, 0, 0, 0, 0, 1)},
        {"size not a number", std::numeric_limits<Extended>::quiet_NaN(), suBytes,
         Period(0, 0, 0, 0, 0, 0, 1)},
        {"negative size", -5, suBytes, Period(0, 0, 0, 0, 0, 0, 1)},
        // 3e11 years are about 9.47e18 s: past 2^63 without any 64-bit overflow.
        {"period of 2^63 seconds or more", 1, suBytes, Period(300000000000ULL, 0, 0, 0, 0, 0, 0)},
        {"months past 2^63 seconds", 1, suBytes, Period(0, 4000000000000ULL, 0, 0, 0, 0, 0)},
        // Products that leave the 64-bit range must not wrap to a small period.
        {"years times 31556926 past 2^64", 1, suBytes,
         Period(Max / 31556926 + 1, 0, 0, 0, 0, 0, 0)},
        {"weeks times 604800 past 2^64", 1, suBytes, Period(0, 0, Max / 604800 + 1, 0, 0, 0, 0)},
        {"days times 86400 past 2^64", 1, suBytes, Period(0, 0, 0, Max / 86400 + 1, 0, 0, 0)},
        {"hours times 3600 past 2^64", 1, suBytes, Period(0, 0, 0, 0, Max / 3600 + 1, 0, 0)},
        {"minutes times 60 past 2^64", 1, suBytes, Period(0, 0, 0, 0, 0, Max / 60 + 1, 0)},
        {"negative seconds", 1, suBytes, Period(0, 0, 0, 0, 0, 0, -10)},
        {"infinite seconds", 1, suBytes,
         Period(0, 0, 0, 0, 0, 0, std::numeric_limits<Extended>::infinity())},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_THROW(TimeToSpeed(C.DataSize, C.SizeUnit, C.Period), ERangeError);
    }
}

TEST(TimeToSpeed, IgnoresTotalSecondsAndMilliseconds) {
    TTransferPeriod P = Period(0, 0, 0, 0, 0, 0, 2);
    // Either field would show if it were used: 2048 bytes over 1000 s would be about 2 B/s instead
    // of 1 KB/s.
    P.TotalSeconds = 1000;
    P.Milliseconds = 999;
    EXPECT_EQ(TimeToSpeed(2, suKilobytes, P).Description, "1 KB/s");
}

TEST(SpeedToBandwidth, EachBandwidthUnitIsEightTransferUnits) {
    struct Case {
        Extended Value;
        TTransferUnit Unit;
        std::string Text;
        Extended BandwidthValue;
        TBandwidthUnit BandwidthUnit;
    };
    const std::vector<Case> Cases = {
        {1, tuMBps, "8 Mbps", 8, buMbps},      {100, tuKBps, "800 Kbps", 800, buKbps},
        {1.5L, tuGBps, "12 Gbps", 12, buGbps}, {200, tuTBps, "1600 Tbps", 1600, buTbps},
        {12.5L, tuBps, "100 bps", 100, buBps}, {121.6L, tuKBps, "972.8 Kbps", 121.6L * 8, buKbps},
        {0, tuBps, "0 bps", 0, buBps},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        const TBandwidthPreset B = SpeedToBandwidth(C.Value, C.Unit);
        EXPECT_EQ(B.Description, C.Text);
        // Multiplying by 8 is exact in binary, so even 121.6 KB/s can be compared without a
        // tolerance. The kilo rows stay below 1024 after the multiplication and therefore keep
        // their prefix.
        EXPECT_EQ(B.Value, C.BandwidthValue);
        EXPECT_EQ(B.Unit, C.BandwidthUnit);
    }
}

} // namespace
} // namespace zovorad
