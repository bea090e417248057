// Units, rounding and the transfer estimate.
#include "core/Estimate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace zovorad {
namespace {

// One more than the largest signed 64-bit integer, and exact as a power of two. Its negative is
// the smallest such integer and therefore still in range.
constexpr Extended TwoPow63 = 9223372036854775808.0L;

// The ordinals index the names here and are passed to Power1024 as exponents elsewhere, so the
// order of the enumerators carries meaning: moving one would change both the label and the scale.
// Sizes run up to EB, speeds and bandwidths stop at the tera unit.
TEST(UnitNames, EveryOrdinalHasItsExactName) {
    const std::vector<std::string> Sizes = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
    for (int I = 0; I < SizeUnitCount; ++I)
        EXPECT_EQ(SizeUnitName(static_cast<TSizeUnit>(I)), Sizes[I]);
    const std::vector<std::string> Speeds = {"B/s", "KB/s", "MB/s", "GB/s", "TB/s"};
    for (int I = 0; I < TransferUnitCount; ++I)
        EXPECT_EQ(TransferUnitName(static_cast<TTransferUnit>(I)), Speeds[I]);
    const std::vector<std::string> Bandwidths = {"bps", "Kbps", "Mbps", "Gbps", "Tbps"};
    for (int I = 0; I < BandwidthUnitCount; ++I)
        EXPECT_EQ(BandwidthUnitName(static_cast<TBandwidthUnit>(I)), Bandwidths[I]);
}

// The cast makes a value one past the last enumerator, which the language allows to exist without
// any check. The name functions have to reject it themselves.
TEST(UnitNames, OrdinalPastTheLastUnitIsRejected) {
    EXPECT_THROW(SizeUnitName(static_cast<TSizeUnit>(SizeUnitCount)), std::out_of_range);
    EXPECT_THROW(TransferUnitName(static_cast<TTransferUnit>(TransferUnitCount)),
                 std::out_of_range);
    EXPECT_THROW(BandwidthUnitName(static_cast<TBandwidthUnit>(BandwidthUnitCount)),
                 std::out_of_range);
}

TEST(Power1024, IsExactPowerOfTwo) {
    Extended Expected = 1;
    for (int Power = 0; Power < SizeUnitCount; ++Power) {
        EXPECT_EQ(Power1024(Power), Expected) << Power;
        Expected *= 1024;
    }
    // A literal as a second anchor, 2^60, independent of the repeated multiplication above.
    EXPECT_EQ(Power1024(6), 1152921504606846976.0L);
}

TEST(Power1024, KiloUnitsOfSpeedAndBandwidth) {
    // One KB/s is 1024 bytes per second; one Kbps is 1024 bits, 128 bytes.
    EXPECT_EQ(1 * Power1024(tuKBps), 1024.0L);
    // 1024 bits / 8 = 128 bytes per second, so 128 bytes take exactly one second and neither
    // result needs a tolerance.
    const TTransferEstimate E = EstimateTransfer(128, suBytes, 1, buKbps, 100, false);
    EXPECT_EQ(E.Speed, 128.0L);
    EXPECT_EQ(E.Period.TotalSeconds, 1.0L);
}

// Ties go to the even neighbour, so 0.5 and 2.5 round down while 1.5 and 3.5 round up. The other
// tests rely on this rule for byte counts and for whole seconds.
TEST(RoundToInt64, TiesGoToEvenAndTheRangeIsChecked) {
    struct Case {
        Extended X;
        std::int64_t Expected;
    };
    const std::vector<Case> Cases = {
        {0.5L, 0},
        {1.5L, 2},
        {2.5L, 2},
        {3.5L, 4},
        {-2.5L, -2},
        {-0.4L, 0},
        {2.4999999999999999999L, 2},
        {9223372036854775807.0L, std::numeric_limits<std::int64_t>::max()},
        {-TwoPow63, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(RoundToInt64(C.X), C.Expected) << static_cast<double>(C.X);

    // The range has to be judged after rounding: 9223372036854775807.5 is below 2^63, but its even
    // neighbour is 2^63 itself. NaN needs its own thought, since comparisons such as greater or
    // less are false for it and a plain bounds test can let it through.
    const std::vector<Extended> OutOfRange = {
        TwoPow63,
        9223372036854775807.5L, // rounds up to 2^63
        -TwoPow63 - 2,
        1e30L,
        std::numeric_limits<Extended>::infinity(),
        -std::numeric_limits<Extended>::infinity(),
        std::numeric_limits<Extended>::quiet_NaN(),
    };
    // The cast to double serves the failure message; the function gets the full extended value.
    for (Extended X : OutOfRange)
        EXPECT_THROW(RoundToInt64(X), ERangeError) << static_cast<double>(X);
}

// One transfer with the figures expected of it, down to the single fields of the period. In the
// short form Years, Months and Weeks stay 0 and Days takes over their share.
struct EstimateCase {
    const char* Name;
    Extended DataSize;
    TSizeUnit SizeUnit;
    Extended Bandwidth;
    TBandwidthUnit BandwidthUnit;
    std::uint8_t Efficiency;
    bool ShortFormat;
    Extended Speed;
    std::uint64_t Size;
    Extended TotalSeconds;
    std::uint64_t Years, Months, Weeks, Days, Hours, Minutes;
    // Seconds as a whole number of hundredths, so 4316 stands for 43.16. The loop divides by 100
    // in the extended format, which allows an exact comparison with the result.
    std::int64_t SecondsHundredths;
    std::uint16_t Milliseconds;
};

// The terabyte rows show the breakdown: 2^40 bytes at 0.125 B/s take 2^43 = 8796093022208 s, or
// 101806632 days, 4 hours, 50 minutes and 8 seconds. The long form takes out 278922 years of 365
// days, leaving 102 days: 3 months of 30 days, 1 week and 5 days. With efficiency 0 the speed is 0
// and the period stays zero, but the size is still computed.
TEST(EstimateTransfer, WorkedExamples) {
    // TotalSeconds of these cases are exact in the extended format.
    const std::vector<EstimateCase> Cases = {
        {.Name = "700 MB at 8 Mbps",
         .DataSize = 700,
         .SizeUnit = suMegabytes,
         .Bandwidth = 8,
         .BandwidthUnit = buMbps,
         .Efficiency = 100,
         .ShortFormat = false,
         .Speed = 1048576,
         .Size = 734003200,
         .TotalSeconds = 700,
         .Years = 0,
         .Months = 0,
         .Weeks = 0,
         .Days = 0,
         .Hours = 0,
         .Minutes = 11,
         .SecondsHundredths = 4000,
         .Milliseconds = 0},
        {.Name = "one 365-day year, long",
         .DataSize = 31536000,
         .SizeUnit = suBytes,
         .Bandwidth = 8,
         .BandwidthUnit = buBps,
         .Efficiency = 100,
         .ShortFormat = false,
         .Speed = 1,
         .Size = 31536000,
         .TotalSeconds = 31536000,
         .Years = 1,
         .Months = 0,
         .Weeks = 0,
         .Days = 0,
         .Hours = 0,
         .Minutes = 0,
         .SecondsHundredths = 0,
         .Milliseconds = 0},
        {.Name = "one 365-day year, short",
         .DataSize = 31536000,
         .SizeUnit = suBytes,
         .Bandwidth = 8,
         .BandwidthUnit = buBps,
         .Efficiency = 100,
         .ShortFormat = true,
         .Speed = 1,
         .Size = 31536000,
         .TotalSeconds = 31536000,
         .Years = 0,
         .Months = 0,
         .Weeks = 0,
         .Days = 365,
         .Hours = 0,
         .Minutes = 0,
         .SecondsHundredths = 0,
         .Milliseconds = 0},
        {.Name = "efficiency 0",
         .DataSize = 1,
         .SizeUnit = suGigabytes,
         .Bandwidth = 1,
         .BandwidthUnit = buMbps,
         .Efficiency = 0,
         .ShortFormat = false,
         .Speed = 0,
         .Size = 1073741824,
         .TotalSeconds = 0,
         .Years = 0,
         .Months = 0,
         .Weeks = 0,
         .Days = 0,
         .Hours = 0,
         .Minutes = 0,
         .SecondsHundredths = 0,
         .Milliseconds = 0},
        {.Name = "0.4 B rounds to no bytes",
         .DataSize = 0.4L,
         .SizeUnit = suBytes,
         .Bandwidth = 1,
         .BandwidthUnit = buMbps,
         .Efficiency = 100,
         .ShortFormat = false,
         .Speed = 131072,
         .Size = 0,
         .TotalSeconds = 0,
         .Years = 0,
         .Months = 0,
         .Weeks = 0,
         .Days = 0,
         .Hours = 0,
         .Minutes = 0,
         .SecondsHundredths = 0,
         .Milliseconds = 0},
        {.Name = "2.5 B ties to 2",
         .DataSize = 2.5L,
         .SizeUnit = suBytes,
         .Bandwidth = 16,
         .BandwidthUnit = buBps,
         .Efficiency = 100,
         .ShortFormat = false,
         .Speed = 2,
         .Size = 2,
         .TotalSeconds = 1,
         .Years = 0,
         .Months = 0,
         .Weeks = 0,
         .Days = 0,
         .Hours = 0,
         .Minutes = 0,
         .SecondsHundredths = 100,
         .Milliseconds = 0},
        {.Name = "3.5 B ties to 4",
         .DataSize = 3.5L,
         .SizeUnit = suBytes,
         .Bandwidth = 16,
         .BandwidthUnit = buBps,
         .Efficiency = 100,
         .ShortFormat = false,
         .Speed = 2,
         .Size = 4,
         .TotalSeconds = 2,
         .Years = 0,
         .Months = 0,
         .Weeks = 0,
         .Days = 0,
         .Hours = 0,
         .Minutes = 0,
         .SecondsHundredths = 200,
         .Milliseconds = 0},
        {.Name = "7 EB",
         .DataSize = 7,
         .SizeUnit = suExabytes,
         .Bandwidth = 1,
         .BandwidthUnit = buTbps,
         .Efficiency = 100,
         .ShortFormat = true,
         .Speed = 137438953472.0L,
         .Size = 8070450532247928832ULL,
         .TotalSeconds = 58720256,
         .Years = 0,
         .Months = 0,
         .Weeks = 0,
         .Days = 679,
         .Hours = 15,
         .Minutes = 10,
         .SecondsHundredths = 5600,
         .Milliseconds = 0},
        {.Name = "1 TB at 1 bps, long",
         .DataSize = 1,
         .SizeUnit = suTerabytes,
         .Bandwidth = 1,
         .BandwidthUnit = buBps,
         .Efficiency = 100,
         .ShortFormat = false,
         .Speed = 0.125L,
         .Size = 1099511627776ULL,
         .TotalSeconds = 8796093022208.0L,
         .Years = 278922,
         .Months = 3,
         .Weeks = 1,
         .Days = 5,
         .Hours = 4,
         .Minutes = 50,
         .SecondsHundredths = 800,
         .Milliseconds = 0},
        {.Name = "1 TB at 1 bps, short",
         .DataSize = 1,
         .SizeUnit = suTerabytes,
         .Bandwidth = 1,
         .BandwidthUnit = buBps,
         .Efficiency = 100,
         .ShortFormat = true,
         .Speed = 0.125L,
         .Size = 1099511627776ULL,
         .TotalSeconds = 8796093022208.0L,
         .Years = 0,
         .Months = 0,
         .Weeks = 0,
         .Days = 101806632,
         .Hours = 4,
         .Minutes = 50,
         .SecondsHundredths = 800,
         .Milliseconds = 0},
        {.Name = "half a second",
         .DataSize = 500,
         .SizeUnit = suBytes,
         .Bandwidth = 8000,
         .BandwidthUnit = buBps,
         .Efficiency = 100,
         .ShortFormat = false,
         .Speed = 1000,
         .Size = 500,
         .TotalSeconds = 0.5L,
         .Years = 0,
         .Months = 0,
         .Weeks = 0,
         .Days = 0,
         .Hours = 0,
         .Minutes = 0,
         .SecondsHundredths = 50,
         .Milliseconds = 500},
    };
    for (const EstimateCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TTransferEstimate E = EstimateTransfer(C.DataSize, C.SizeUnit, C.Bandwidth,
                                                     C.BandwidthUnit, C.Efficiency, C.ShortFormat);
        EXPECT_EQ(E.Speed, C.Speed);
        EXPECT_EQ(E.Size, C.Size);
        EXPECT_EQ(E.Period.TotalSeconds, C.TotalSeconds);
        EXPECT_EQ(E.Period.Years, C.Years);
        EXPECT_EQ(E.Period.Months, C.Months);
        EXPECT_EQ(E.Period.Weeks, C.Weeks);
        EXPECT_EQ(E.Period.Days, C.Days);
        EXPECT_EQ(E.Period.Hours, C.Hours);
        EXPECT_EQ(E.Period.Minutes, C.Minutes);
        // Equality without a tolerance pins the rounding to hundredths: the field must hold the
        // value nearest to 43.16 or the like, not the unrounded remainder.
        EXPECT_EQ(E.Period.Seconds, static_cast<Extended>(C.SecondsHundredths) / 100);
        EXPECT_EQ(E.Period.Milliseconds, C.Milliseconds);
    }
}

// The speed is 1048576 / 8 * 0.95 = 124518.4 B/s and the time 8623.158 s, which is 2 hours, 23
// minutes and 43.158 s. With less than a day there is nothing for the two forms to split
// differently, so both must give the same fields.
TEST(EstimateTransfer, OneGigabyteAtOneMegabitAndNinetyFivePercent) {
    for (bool ShortFormat : {false, true}) {
        const TTransferEstimate E = EstimateTransfer(1, suGigabytes, 1, buMbps, 95, ShortFormat);
        // 95 % is no exact binary fraction, so speed and total time are compared with a tolerance.
        // The seconds below can be compared exactly because rounding to hundredths removes the
        // tiny error.
        EXPECT_NEAR(static_cast<double>(E.Speed), 124518.4, 1e-9);
        EXPECT_EQ(E.Size, 1073741824u);
        EXPECT_NEAR(static_cast<double>(E.Period.TotalSeconds), 8623.157894736842, 1e-9);
        EXPECT_EQ(E.Period.Days, 0u);
        EXPECT_EQ(E.Period.Hours, 2u);
        EXPECT_EQ(E.Period.Minutes, 23u);
        EXPECT_EQ(E.Period.Seconds, 4316.0L / 100);
        // Taken from the rounded seconds: 43.16 gives 160, where the raw remainder of 43.158 would
        // give 157 or 158.
        EXPECT_EQ(E.Period.Milliseconds, 160u);
    }
}

// Minutes are split off before the seconds are rounded. So 119.996 s become 1 minute and 59.996 s,
// which round to 60.00, and the period keeps 60 in Seconds instead of moving on to 2 minutes. Code
// that reads the fields must expect that value; FormatDuration turns it into a full minute when it
// writes the text.
TEST(EstimateTransfer, SecondsRoundToHundredthsWithoutCarry) {
    struct Case {
        std::uint64_t Bytes; // at 1000 bytes per second
        std::uint64_t Minutes;
        std::int64_t SecondsHundredths;
        std::uint16_t Milliseconds;
    };
    const std::vector<Case> Cases = {
        {119996, 1, 6000, 0}, // 59.996 s left below the minute read 60.00
        {996, 0, 100, 0},     // 0.996 s reads 1.00 s
        {43160, 0, 4316, 160},
        {59994, 0, 5999, 990},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Bytes);
        // 8000 bit/s are 1000 bytes per second, so the byte count reads directly as milliseconds.
        const TTransferEstimate E =
            EstimateTransfer(static_cast<Extended>(C.Bytes), suBytes, 8000, buBps, 100, false);
        EXPECT_EQ(E.Period.Minutes, C.Minutes);
        EXPECT_EQ(E.Period.Seconds, static_cast<Extended>(C.SecondsHundredths) / 100);
        EXPECT_EQ(E.Period.Milliseconds, C.Milliseconds);
    }
}

// A size over the speed that TimeToSpeed computed from that size and a
// time gives the time back, to the second, in either multiples: the
// division's last bit never turns a week into 6 days, 23 hours, 59 minutes
// and 60 seconds.
TEST(EstimateTransfer, TheSpeedOfASizeOverATimeGivesTheTimeBack) {
    // 4.7 and 123.45 have no exact binary form, so their speeds are rounded quotients that may
    // miss the time by a last bit when divided again. The whole sizes are subject to the same
    // effect when divided by 7, for example.
    const Extended Sizes[] = {700, 4.7L, 1, 123.45L};
    // Mostly the lengths of units, from 600 s through hour, day and week to the rounded month and
    // the year, because just there a total slightly too small would fall into the smaller units.
    const std::uint64_t Seconds[] = {1, 7, 600, 3600, 86400, 604800, 1000000, 2629744, 31556926};
    for (const TMultiples Multiples : {TMultiples::Binary, TMultiples::Decimal}) {
        for (const TSizeUnit Unit : {suMegabytes, suGigabytes}) {
            for (const Extended Size : Sizes) {
                for (const std::uint64_t Time : Seconds) {
                    TTransferPeriod Period;
                    // The whole time goes into Seconds, also where it exceeds a minute.
                    // TimeToSpeed adds up the fields without requiring them to be normalized.
                    Period.Seconds = static_cast<Extended>(Time);
                    const TTransferSpeed Speed = TimeToSpeed(Size, Unit, Period, Multiples);
                    // The speed goes through its value and unit, as a bandwidth, back into the
                    // estimate. The same multiples must be used at all three steps, or the factors
                    // would not cancel.
                    const TBandwidthPreset Bandwidth =
                        SpeedToBandwidth(Speed.Value, Speed.Unit, Multiples);
                    // Efficiency 100 keeps the speed unchanged; a smaller percentage would
                    // lengthen the time and break the round trip.
                    const TTransferEstimate E = EstimateTransfer(
                        Size, Unit, Bandwidth.Value, Bandwidth.Unit, 100, true, Multiples);
                    // No tolerance: the total has to be the whole second itself.
                    EXPECT_EQ(E.Period.TotalSeconds, static_cast<Extended>(Time))
                        << static_cast<double>(Size) << " " << SizeUnitName(Unit) << " in " << Time
                        << " s, " << (Multiples == TMultiples::Binary ? "binary" : "decimal");
                }
            }
        }
    }
}

// A speed of zero must not be divided by, so the period is left at zero while the size, 5 *
// 1048576, is still delivered. A total of 0 s can also mean a size that rounds to no bytes, as in
// the 0.4 B example, so a reader must look at Speed to tell the two apart.
TEST(EstimateTransfer, ZeroSpeedSkipsTheBreakdownButKeepsTheSize) {
    const TTransferEstimate E = EstimateTransfer(5, suMegabytes, 0, buMbps, 95, false);
    EXPECT_EQ(E.Speed, 0);
    EXPECT_EQ(E.Size, 5242880u);
    EXPECT_EQ(E.Period.TotalSeconds, 0);
    EXPECT_EQ(E.Period.Seconds, 0);
    EXPECT_EQ(E.Period.Minutes, 0u);
}

// The cases fail at different points. 8192 PB is 2^13 * 2^50 = 2^63 bytes, one too many for the
// size. The row with 7 EB has a valid size, but at 0.00000125 B/s it takes about 7.5 * 10^19 days,
// more than 2^63. The bandwidth of 1e4931 is finite as given and overflows when scaled by the tera
// unit.
TEST(EstimateTransfer, ValuesOutOfRangeFailWithTheRangeError) {
    struct Case {
        const char* Name;
        Extended DataSize;
        TSizeUnit SizeUnit;
        Extended Bandwidth;
        TBandwidthUnit BandwidthUnit;
        std::uint8_t Efficiency;
        bool ShortFormat;
    };
    const Extended Inf = std::numeric_limits<Extended>::infinity();
    const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
    const std::vector<Case> Cases = {
        {"8 EB", 8, suExabytes, 1, buMbps, 100, false},
        {"8192 PB", 8192, suPetabytes, 1, buMbps, 100, false},
        {"a size just below 8 EB that rounds up to 2^63", 9223372036854775807.6L, suBytes, 1,
         buMbps, 100, false},
        {"day count past 2^63 in the short format", 7, suExabytes, 0.001L, buBps, 1, true},
        {"huge size", 1e4000L, suExabytes, 1, buMbps, 100, false},
        {"infinite size", Inf, suBytes, 1, buMbps, 100, false},
        {"size not a number", NaN, suBytes, 1, buMbps, 100, false},
        {"infinite bandwidth", 1, suBytes, Inf, buMbps, 100, false},
        {"bandwidth past the extended range", 1, suBytes, 1e4931L, buTbps, 100, false},
        {"bandwidth not a number", 1, suBytes, NaN, buMbps, 100, false},
        {"negative size", -1, suBytes, 1, buMbps, 100, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The argument types match EstimateTransfer's call in the other tests, and the multiples
        // are left at their default, so the limits named in the rows are the binary ones.
        EXPECT_THROW(EstimateTransfer(C.DataSize, C.SizeUnit, C.Bandwidth, C.BandwidthUnit,
                                      C.Efficiency, C.ShortFormat),
                     ERangeError);
    }
}

TEST(EstimateTransfer, LongFormatHoldsWhatTheShortFormatCannot) {
    // The same transfer in years stays within range.
    const TTransferEstimate E = EstimateTransfer(7, suExabytes, 0.001L, buBps, 1, false);
    EXPECT_GT(E.Period.Years, 100000000000000000u);
    // After the years at most 364 days are left, and 364 / 30 gives 12. Twelve months beside the
    // years is thus a valid result, not an overflow of the field.
    EXPECT_LT(E.Period.Months, 13u);
}

// 0.001 PB below the limit is about 1.1 * 10^12 bytes of room under 2^63, so the size passes. The
// check is a lower bound because 8191.999 has no exact binary form.
TEST(EstimateTransfer, JustBelowEightExabytesFits) {
    const TTransferEstimate E = EstimateTransfer(8191.999L, suPetabytes, 1, buGbps, 100, false);
    EXPECT_GT(E.Size, 9223000000000000000u);
}

} // namespace
} // namespace zovorad
