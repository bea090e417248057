// Decimal multiples: every unit a power of 1000, as network links, cards and
// disks are rated. The expected figures are worked out by hand from powers
// of ten, not from the code.
#include "core/ByteSizeTexts.h"
#include "core/Estimate.h"
#include "core/NumberTexts.h"
#include "tests/core/PeriodSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zovorad {
namespace {

using test::Period;

// Short names for the two multiples. FormatByteSize's table below has members with the same names,
// so there C.Decimal is an expected text while plain Decimal is still this constant.
constexpr TMultiples Decimal = TMultiples::Decimal;
constexpr TMultiples Binary = TMultiples::Binary;

// An ordinal is the exponent of the multiple: 0 gives 1, 1 gives 1000, and 6, the exabyte, gives
// 10^18. The expected value is built in integers, so a rounding error in the floating-point result
// cannot hide in the expectation.
TEST(UnitMultiple, PowersOfAThousandAreExactUpToTheExabyte) {
    std::uint64_t Expected = 1;
    for (int Ordinal = 0; Ordinal < SizeUnitCount; ++Ordinal) {
        SCOPED_TRACE(Ordinal);
        const Extended Multiple = UnitMultiple(Ordinal, Decimal);
        EXPECT_EQ(Multiple, static_cast<Extended>(Expected));
        // Exact: the whole number converts back without any rest.
        EXPECT_EQ(static_cast<std::uint64_t>(Multiple), Expected);
        EXPECT_EQ(UnitMultiple(Ordinal, Binary), Power1024(Ordinal));
        // After the exabyte this step passes 2^64 and wraps, which is defined for unsigned
        // integers. The loop ends there and the wrapped value is not read.
        Expected *= 1000;
    }
    EXPECT_EQ(UnitMultiple(suExabytes, Decimal), 1e18L);
    // Both ends of the ordinal range are checked, since the argument is a plain int and can be
    // negative.
    EXPECT_THROW(UnitMultiple(SizeUnitCount, Decimal), std::out_of_range);
    EXPECT_THROW(UnitMultiple(-1, Decimal), std::out_of_range);
}

// A row is estimated twice, once for each breakdown. Speed, Size and TotalSeconds are compared
// with the long result; from the short one the test reads just the text.
struct EstimateCase {
    const char* Name;
    Extended DataSize;
    TSizeUnit SizeUnit;
    Extended Bandwidth;
    TBandwidthUnit BandwidthUnit;
    std::uint8_t Efficiency;
    TMultiples Multiples;
    Extended Speed;
    std::uint64_t Size;
    Extended TotalSeconds;
    std::string Long;  // FormatDuration of the long breakdown, seconds rounded
    std::string Short; // FormatDuration of the short breakdown, seconds kept
};

// Bits become bytes through a division by 8, and the efficiency scales the speed: 1 Mbps at 95 %
// is 1000000 / 8 * 0.95 = 118750 bytes/s. The row of 8 * 10^12 s shows how the forms differ:
// 92592592 days are 253678 years of 365 days with 122 days left, which make 4 months of 30 days
// and 2 days.
TEST(EstimateTransfer, DecimalAndBinaryWorkedExamples) {
    const std::vector<EstimateCase> Cases = {
        {"1 GB at 1 Mbps, decimal: 10^9 bytes at 125,000 bytes/s", 1, suGigabytes, 1, buMbps, 100,
         Decimal, 125000, 1000000000, 8000, "2 hours, 13 minutes, 20 seconds",
         "2 hours, 13 minutes, 20 seconds"},
        {"1 GB at 1 Mbps, binary: 2^30 bytes at 131,072 bytes/s", 1, suGigabytes, 1, buMbps, 100,
         Binary, 131072, 1073741824, 8192, "2 hours, 16 minutes, 32 seconds",
         "2 hours, 16 minutes, 32 seconds"},
        {"10 GB at 1 Gbps, decimal", 10, suGigabytes, 1, buGbps, 100, Decimal, 125000000,
         10000000000, 80, "1 minute, 20 seconds", "1 minute, 20 seconds"},
        {"1 GB at 1 Mbps and 95 %, decimal: 8421.05 s", 1, suGigabytes, 1, buMbps, 95, Decimal,
         118750, 1000000000, 1000000000.0L / 118750, "2 hours, 20 minutes, 21 seconds",
         "2 hours, 20 minutes, 21.05 seconds"},
        {"125 B at 1 Kbps, decimal: a kilobit is 1000 bits", 125, suBytes, 1, buKbps, 100, Decimal,
         125, 125, 1, "1 second", "1 second"},
        {"1 TB at 1 bps, decimal: 8 * 10^12 s", 1, suTerabytes, 1, buBps, 100, Decimal, 0.125L,
         1000000000000, 8000000000000,
         "253678 years, 4 months, 2 days, 14 hours, 13 minutes, 20 seconds",
         "92592592 days, 14 hours, 13 minutes, 20 seconds"},
        {"1 EB at 1 Tbps, decimal: 10^18 bytes at 1.25 * 10^11 bytes/s", 1, suExabytes, 1, buTbps,
         100, Decimal, 125000000000, 1000000000000000000, 8000000,
         "3 months, 2 days, 14 hours, 13 minutes, 20 seconds",
         "92 days, 14 hours, 13 minutes, 20 seconds"},
    };
    for (const EstimateCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TTransferEstimate Long = EstimateTransfer(
            C.DataSize, C.SizeUnit, C.Bandwidth, C.BandwidthUnit, C.Efficiency, false, C.Multiples);
        // Within a few units of the last place: 95 % is no exact binary
        // fraction; every other figure here comes out exact.
        EXPECT_LE(std::fabs(Long.Speed - C.Speed), C.Speed * 1e-18L);
        // The size needs no tolerance because it is a whole byte count by the time it is stored.
        EXPECT_EQ(Long.Size, C.Size);
        EXPECT_LE(std::fabs(Long.Period.TotalSeconds - C.TotalSeconds), C.TotalSeconds * 1e-18L);
        EXPECT_EQ(FormatDuration(Long.Period, true), C.Long);
        // Same input in the short form, where days are the largest unit. Unrounded seconds also
        // reveal the fraction that the long text drops: 21.05 here against 21 above.
        const TTransferEstimate Short = EstimateTransfer(
            C.DataSize, C.SizeUnit, C.Bandwidth, C.BandwidthUnit, C.Efficiency, true, C.Multiples);
        EXPECT_EQ(FormatDuration(Short.Period, false), C.Short);
    }
}

// The limit is that of a signed 64-bit integer even though Size is compared as unsigned: 9.2 EB
// fits and 9.3 EB does not, although both are below 2^64.
TEST(EstimateTransfer, DecimalSizesReachTheRangeErrorPastNinePointTwoExabytes) {
    // 2^63 bytes is 9.223... * 10^18.
    EXPECT_EQ(EstimateTransfer(9.2L, suExabytes, 1, buMbps, 100, false, Decimal).Size,
              9200000000000000000u);
    // The largest size accepted, 2^63 - 1. It depends on the 64-bit significand of the extended
    // format; a 53-bit double would round the literal up to 2^63, which is out of range.
    EXPECT_EQ(
        EstimateTransfer(9223372036854775807.0L, suBytes, 1, buMbps, 100, false, Decimal).Size,
        9223372036854775807u);
    for (Extended Size : {9.3L, 10.0L}) {
        SCOPED_TRACE(static_cast<double>(Size));
        EXPECT_THROW(EstimateTransfer(Size, suExabytes, 1, buMbps, 100, false, Decimal),
                     ERangeError);
    }
    // The byte count that the window groups: 10^18 keeps all its digits.
    const TTransferEstimate E = EstimateTransfer(1, suExabytes, 1, buMbps, 100, false, Decimal);
    EXPECT_EQ(FormatGrouped(static_cast<Extended>(E.Size), ","), "1,000,000,000,000,000,000");
}

// Value is the number in the chosen unit and Text its displayed form. They are checked apart
// because the text may round to a figure that seems to belong to the next unit.
struct SpeedCase {
    Extended BytesPerSecond;
    Extended Value;
    TTransferUnit Unit;
    std::string Text;
};

// The unit is chosen from the unrounded speed, before the text is made. So 999999999999 B/s stays
// in GB/s and reads 1000.00 GB/s, and the step to TB/s comes at exactly 10^12. Past the terabyte
// there is nothing to step to, so the number simply grows.
TEST(MakeTransferSpeed, DecimalStepsOfAThousand) {
    const std::vector<SpeedCase> Cases = {
        {0, 0, tuBps, "0 B/s"},
        {999.99L, 999.99L, tuBps, "999.99 B/s"},
        {1000, 1, tuKBps, "1 KB/s"},
        {1023.99L, 1.02399L, tuKBps, "1.02 KB/s"},
        {118750, 118.75L, tuKBps, "118.75 KB/s"},
        {1500000, 1.5L, tuMBps, "1.5 MB/s"},
        {125000000, 125, tuMBps, "125 MB/s"},
        {999999999999.0L, 999.999999999L, tuGBps, "1000.00 GB/s"},
        {1e12L, 1, tuTBps, "1 TB/s"},
        {2.5e15L, 2500, tuTBps, "2500 TB/s"}, // no larger unit
    };
    for (const SpeedCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        const TTransferSpeed S = MakeTransferSpeed(C.BytesPerSecond, Decimal);
        EXPECT_EQ(S.Unit, C.Unit);
        // Values such as 1.02399 have no exact binary form, and the comparison is made in doubles,
        // so a small tolerance is needed.
        EXPECT_NEAR(static_cast<double>(S.Value), static_cast<double>(C.Value), 1e-12);
        EXPECT_EQ(S.Description, C.Text);
    }
    // The same speed in binary steps stays below the mega step.
    EXPECT_EQ(MakeTransferSpeed(1000000, Binary).Description, "976.56 KB/s");
}

// A digit count of -1 leaves the number of decimals to the function, at most two in these rows. An
// exact whole number drops its decimals (1 KB), whereas a value that merely rounds to one keeps
// them: 999999 bytes are 999.999 KB and read 1000.00 KB, and 2^64 - 1 bytes read 16.00 EB in
// binary.
TEST(FormatByteSize, DecimalShortSizes) {
    const struct {
        std::uint64_t Size;
        std::string Decimal;
        std::string Binary;
    } Cases[] = {
        {999, "999 B", "999 B"},
        {1000, "1 KB", "1000 B"},
        {1500, "1.5 KB", "1.46 KB"},
        {999999, "1000.00 KB", "976.56 KB"},
        {734003200, "734 MB", "700 MB"},
        {1000000000, "1 GB", "953.67 MB"},
        {1073741824, "1.07 GB", "1 GB"},
        {1000000000000000000, "1 EB", "888.18 PB"},
        {18446744073709551615u, "18.45 EB", "16.00 EB"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Size);
        EXPECT_EQ(FormatByteSize(C.Size, -1, Decimal), C.Decimal);
        EXPECT_EQ(FormatByteSize(C.Size, -1, Binary), C.Binary);
        // Without the last argument the result must be the binary one, so callers that do not pass
        // a multiple depend on that default.
        EXPECT_EQ(FormatByteSize(C.Size, -1), C.Binary);
    }
    // An explicit digit count fixes the decimals: 1.234567 becomes 1.235.
    EXPECT_EQ(FormatByteSize(1234567, 3, Decimal), "1.235 MB");
}

// Sizes use powers of 1000 here, but the period is converted as in the binary tests: 700 * 10^6
// bytes over 700 s are exactly 10^6 B/s. The month is again 2629744 s after rounding.
TEST(TimeToSpeed, DecimalWorkedExamples) {
    const struct {
        const char* Name;
        Extended DataSize;
        TSizeUnit SizeUnit;
        TTransferPeriod Period;
        Extended BytesPerSecond;
        std::string Text;
    } Cases[] = {
        {"700 MB over 11 minutes 40 seconds", 700, suMegabytes, Period(0, 0, 0, 0, 0, 11, 40),
         1000000, "1 MB/s"},
        {"1 GB over a year of 31556926 s", 1, suGigabytes, Period(1, 0, 0, 0, 0, 0, 0),
         1000000000.0L / 31556926, "31.69 B/s"},
        {"1 GB over a month of 2629743.83 s", 1, suGigabytes, Period(0, 1, 0, 0, 0, 0, 0),
         1000000000.0L / 2629744, "380.27 B/s"},
        {"4.7 GB over an hour", 4.7L, suGigabytes, Period(0, 0, 0, 0, 1, 0, 0),
         4700000000.0L / 3600, "1.31 MB/s"},
        {"100 MB over a second", 100, suMegabytes, Period(0, 0, 0, 0, 0, 0, 1), 100000000,
         "100 MB/s"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TTransferSpeed S = TimeToSpeed(C.DataSize, C.SizeUnit, C.Period, Decimal);
        // Powers of 1000 are not powers of two, so scaling down and back up may change the last
        // bits, and the exact comparison used for binary multiples would be too strict. The bound
        // is relative, about nine units of the extended format's precision.
        EXPECT_LE(std::fabs(S.Value * UnitMultiple(S.Unit, Decimal) - C.BytesPerSecond),
                  C.BytesPerSecond * 1e-18L);
        EXPECT_EQ(S.Description, C.Text);
    }
    // It is the size that is out of range, not the speed: 9.3 * 10^18 bytes over an hour would be
    // a modest 2.6 * 10^15 B/s. The next line shows that 9.2 EB over the same hour still passes.
    EXPECT_THROW(TimeToSpeed(9.3L, suExabytes, Period(0, 0, 0, 0, 1, 0, 0), Decimal), ERangeError);
    EXPECT_NO_THROW(TimeToSpeed(9.2L, suExabytes, Period(0, 0, 0, 0, 1, 0, 0), Decimal));
}

// The prefix follows the bit rate and is not copied from the speed: 256 KB/s are 2048000 bit/s,
// which is past 1000 Kbps and so becomes 2.048 Mbps, shown as 2.05. 1600 Tbps stays as it is
// because Tbps is the largest unit.
TEST(SpeedToBandwidth, DecimalBandwidthUnitIsEightTransferUnits) {
    const struct {
        Extended Value;
        TTransferUnit Unit;
        Extended BitsPerSecond;
        TBandwidthUnit Expected;
        std::string Text;
    } Cases[] = {
        {1, tuMBps, 8000000, buMbps, "8 Mbps"},
        {100, tuKBps, 800000, buKbps, "800 Kbps"},
        {1.5L, tuGBps, 12000000000, buGbps, "12 Gbps"},
        {200, tuTBps, 1600000000000000, buTbps, "1600 Tbps"},
        {12.5L, tuBps, 100, buBps, "100 bps"},
        {121.6L, tuKBps, 972800, buKbps, "972.8 Kbps"},
        {1.5L, tuMBps, 12000000, buMbps, "12 Mbps"},
        {256, tuKBps, 2048000, buMbps, "2.05 Mbps"}, // binary: 2 Mbps
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        const TBandwidthPreset B = SpeedToBandwidth(C.Value, C.Unit, Decimal);
        EXPECT_EQ(B.Unit, C.Expected);
        // Tenths and thousandths are no exact binary fractions: the value
        // reads back within a unit of its last place.
        EXPECT_LE(std::fabs(B.Value * UnitMultiple(B.Unit, Decimal) - C.BitsPerSecond),
                  C.BitsPerSecond * 1e-18L);
        EXPECT_EQ(B.Description, C.Text);
    }
    // In binary 2048 Kbps divided by 1024 is exactly 2 Mbps, so the text has no decimals.
    EXPECT_EQ(SpeedToBandwidth(256, tuKBps, Binary).Description, "2 Mbps");
}

TEST(MakeBandwidth, NetworkCardInDecimalUnitsEstimatesAtItsOwnRate) {
    // A card reports 10^9 bit/s; read as 1 Gbps in decimal units it carries
    // exactly 1.25 * 10^8 bytes per second, in binary units 2^30 / 8.
    const TBandwidthPreset Card = MakeBandwidth(0, 1000000000);
    // A fatal check, because the estimates below take their value and unit from Card and would
    // mean nothing with another reading of the rate.
    ASSERT_EQ(Card.Description, "1 Gbps");
    const TTransferEstimate Decimals =
        EstimateTransfer(10, suGigabytes, Card.Value, Card.Unit, 100, false, Decimal);
    // 10^9 / 8 bytes per second, and 10^10 bytes at that rate take 80 s.
    EXPECT_EQ(Decimals.Speed, 125000000);
    EXPECT_EQ(FormatDuration(Decimals.Period, true), "1 minute, 20 seconds");
    const TTransferEstimate Binaries =
        EstimateTransfer(10, suGigabytes, Card.Value, Card.Unit, 100, false, Binary);
    // The preset carries a number and a unit but not the multiple, so the same 1 Gbps gives about
    // 7 % more speed when the estimate is told to use binary units.
    EXPECT_EQ(Binaries.Speed, 134217728);
}

} // namespace
} // namespace zovorad
