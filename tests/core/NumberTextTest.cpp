// Decimal rules and the texts of numbers, speeds, bandwidths, sizes and durations.
#include "core/ByteSizeTexts.h"
#include "core/TransferUtils.h"
#include "tests/core/PeriodSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace zovorad {
namespace {

TEST(CountDecimals, CountsTheDecimalsAValueNeeds) {
    struct Case {
        Extended X;
        int Expected;
    };
    const std::vector<Case> Cases = {
        {56, 0}, {0.5L, 1}, {0.11L, 2}, {1.544L, 3}, {1.0L / 3, 20}, {0, 0}, {1000.125L, 3},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(CountDecimals(C.X), C.Expected) << static_cast<double>(C.X);
}

TEST(DecimalsFormat, PicksDecimalsFromTheHundredths) {
    struct Case {
        Extended X;
        const char* Format;
        const char* Text; // X in that format
    };
    const std::vector<Case> Cases = {
        {2, "%.0f", "2"},
        {2.004L, "%.0f", "2"},
        {2.5L, "%.1f", "2.5"},
        {0.1L, "%.1f", "0.1"},
        {1.1L, "%.1f", "1.1"},
        {8.1L, "%.1f", "8.1"},
        // Their extended fractions lie just below the extended 0.1.
        {2.1L, "%.2f", "2.10"},
        {43.1L, "%.2f", "43.10"},
        {2.25L, "%.2f", "2.25"},
        {2.05L, "%.2f", "2.05"},
        {43.16L, "%.2f", "43.16"},
        {2.996L, "%.2f", "3.00"},
        {1023.99L, "%.2f", "1023.99"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(DecimalsFormat(C.X), C.Format);
        EXPECT_EQ(FormatFloat(DecimalsFormat(C.X), C.X), C.Text);
    }
    // The fraction of 2.1 really is below 0.1; otherwise the case above
    // would not test the order of the operations.
    EXPECT_LT(2.1L - 2, 0.1L);
    EXPECT_LT(43.1L - 43, 0.1L);
}

TEST(PreciseFormat, NamesTheCountedDecimals) {
    EXPECT_EQ(PreciseFormat(1.544L), "%.3f");
    EXPECT_EQ(PreciseFormat(56), "%.0f");
    EXPECT_EQ(PreciseFormat(1.0L / 3), "%.20f");
}

TEST(FormatFixed, EighteenDigitsThenHalfAwayFromZero) {
    struct Case {
        Extended X;
        int Decimals;
        const char* Text;
    };
    const std::vector<Case> Cases = {
        {2.125L, 2, "2.13"},
        {0.125L, 2, "0.13"},
        {-0.125L, 2, "-0.13"},
        // Below the half in binary, at the half in 18 digits.
        {1.005L, 2, "1.01"},
        {9.995L, 2, "10.00"},
        {2.675L, 2, "2.68"},
        {0.5L, 0, "1"},
        {1.5L, 0, "2"},
        {2.5L, 0, "3"},
        {-2.5L, 0, "-3"},
        {0.4L, 0, "0"},
        {99.96L, 1, "100.0"},
        {0.05L, 1, "0.1"},
        {0.0049L, 2, "0.00"},
        {-0.001L, 2, "0.00"},
        {0, 0, "0"},
        {0, 3, "0.000"},
        {1e-20L, 2, "0.00"},
        {123.456L, 5, "123.45600"},
        {1.0L / 3, 20, "0.33333333333333333300"},
        // 19 and more digits: the 18th is rounded, ties to even, and the rest are zeros.
        {8070450532247928832.0L, 0, "8070450532247928830"},
        {1000000000000000005.0L, 0, "1000000000000000000"},
        {1000000000000000015.0L, 0, "1000000000000000020"},
        {123456789012345678901.0L, 1, "123456789012345679000.0"},
        {std::numeric_limits<Extended>::infinity(), 2, "INF"},
        {-std::numeric_limits<Extended>::infinity(), 2, "-INF"},
        {std::numeric_limits<Extended>::quiet_NaN(), 2, "NAN"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FormatFixed(C.X, C.Decimals), C.Text);
}

TEST(FormatFloat, AcceptsOnlyFixedPointFormats) {
    EXPECT_EQ(FormatFloat("%.1f", 121.6L), "121.6");
    EXPECT_EQ(FormatFloat("%.12f", 0.5L), "0.500000000000");
    for (const char* Bad : {"%d", "%.f", "%.2e", "%.-1f", "%.2fx", "", "%.99999999999f"})
        EXPECT_THROW(FormatFloat(Bad, 1), std::invalid_argument) << Bad;
    EXPECT_THROW(FormatFixed(1, -1), std::invalid_argument);
}

TEST(FormatGrouped, WholeNumberGroupedInThrees) {
    struct Case {
        Extended X;
        const char* Separator;
        const char* Text;
    };
    const std::vector<Case> Cases = {
        {8070450532247928832.0L, ",", "8,070,450,532,247,928,830"},
        {734003200, ",", "734,003,200"},
        {1073741824, ".", "1.073.741.824"},
        {1023, ",", "1,023"},
        {999, ",", "999"},
        {1000, ",", "1,000"},
        {100000, ",", "100,000"},
        {0, ",", "0"},
        {1234567.5L, " ", "1 234 568"},
        {-1234, ",", "-1,234"},
        {1234567, "\u00a0", "1\u00a0234\u00a0567"},
        {1234, "", "1234"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FormatGrouped(C.X, C.Separator), C.Text);
}

// A byte count keeps every digit, also past the 18 of a number text.
TEST(FormatGroupedCount, EveryDigitOfTheCountGroupedInThrees) {
    struct Case {
        std::uint64_t Count;
        const char* Separator;
        const char* Text;
    };
    const std::vector<Case> Cases = {
        {1152921504606846976ULL, ",", "1,152,921,504,606,846,976"}, // 1 EB
        {8070450532247928832ULL, ",", "8,070,450,532,247,928,832"}, // 7 EB
        {9223372036854775807ULL, ".", "9.223.372.036.854.775.807"},
        {18446744073709551615ULL, ",", "18,446,744,073,709,551,615"},
        {734003200, "\u00a0", "734\u00a0003\u00a0200"},
        {1000, ",", "1,000"},
        {999, ",", "999"},
        {0, ",", "0"},
        {1234, "", "1234"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FormatGroupedCount(C.Count, C.Separator), C.Text);
}

TEST(MakeTransferSpeed, PicksTheLargestStepReached) {
    struct Case {
        Extended BytesPerSecond;
        const char* Text;
        Extended Value;
        TTransferUnit Unit;
    };
    const std::vector<Case> Cases = {
        {1048576, "1 MB/s", 1, tuMBps},
        {124518.4L, "121.6 KB/s", 124518.4L / 1024, tuKBps},
        {1023.99L, "1023.99 B/s", 1023.99L, tuBps},
        {1024, "1 KB/s", 1, tuKBps},
        {0, "0 B/s", 0, tuBps},
        {0.125L, "0.13 B/s", 0.125L, tuBps},
        {1099511627776.0L, "1 TB/s", 1, tuTBps},
        {1125899906842624.0L, "1024 TB/s", 1024, tuTBps},
        {1073741823, "1024.00 MB/s", 1073741823.0L / 1048576, tuMBps},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        const TTransferSpeed S = MakeTransferSpeed(C.BytesPerSecond);
        EXPECT_EQ(S.Description, C.Text);
        EXPECT_EQ(S.Value, C.Value);
        EXPECT_EQ(S.Unit, C.Unit);
    }
}

TEST(MakeBandwidth, StepsOfAThousandOrOf1024) {
    struct Case {
        int Steps;
        Extended BitsPerSecond;
        const char* Text;
        Extended Value;
        TBandwidthUnit Unit;
    };
    const std::vector<Case> Cases = {
        {1, 8388608, "8 Mbps", 8, buMbps},
        {0, 100000000, "100 Mbps", 100, buMbps},
        {0, 54000000, "54 Mbps", 54, buMbps},
        {0, 999, "999 bps", 999, buBps},
        {0, 1000, "1 Kbps", 1, buKbps},
        {1, 1000, "1000 bps", 1000, buBps},
        {0, 1e12L, "1 Tbps", 1, buTbps},
        {0, 999999999999.0L, "1000.00 Gbps", 999999999999.0L / 1e9L, buGbps},
        {1, 1099511627776.0L, "1 Tbps", 1, buTbps},
        {1, 1073741824, "1 Gbps", 1, buGbps},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        const TBandwidthPreset B = MakeBandwidth(C.Steps, C.BitsPerSecond);
        EXPECT_EQ(B.Description, C.Text);
        EXPECT_EQ(B.Value, C.Value);
        EXPECT_EQ(B.Unit, C.Unit);
    }
    EXPECT_THROW(MakeBandwidth(2, 1), std::out_of_range);
    EXPECT_THROW(MakeBandwidth(-1, 1), std::out_of_range);
}

TEST(FormatPresetSpeed, KeepsAllDecimals) {
    EXPECT_EQ(FormatPresetSpeed(1.544L, buMbps), "1.544 Mbps");
    EXPECT_EQ(FormatPresetSpeed(56, buKbps), "56 Kbps");
    EXPECT_EQ(FormatPresetSpeed(0.11L, buKbps), "0.11 Kbps");
    EXPECT_EQ(FormatPresetSpeed(44.736L, buMbps), "44.736 Mbps");
}

TEST(FormatByteSize, ShortSizes) {
    struct Case {
        std::uint64_t Size;
        std::int8_t Decimals;
        const char* Text;
    };
    const std::vector<Case> Cases = {
        {0, -1, "0 B"},
        {1023, -1, "1023 B"},
        {1023, 2, "1023 B"},
        {1024, -1, "1 KB"},
        {1536, -1, "1.5 KB"},
        {734003200, -1, "700 MB"},
        {1073741824, -1, "1 GB"},
        {1099511627776ULL, -1, "1 TB"},
        {1125899906842624ULL, -1, "1 PB"},
        {8070450532247928832ULL, -1, "7 EB"},
        {1048575, -1, "1024.00 KB"},
        {std::numeric_limits<std::uint64_t>::max(), -1, "16.00 EB"},
        {1536, 0, "2 KB"},
        {2560, 0, "3 KB"},
        {1536, 3, "1.500 KB"},
        {1288490189, 2, "1.20 GB"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FormatByteSize(C.Size, C.Decimals), C.Text) << C.Size;
}

using test::Period;

TEST(FormatDuration, DurationInWords) {
    struct Case {
        TTransferPeriod Period;
        bool RoundSeconds;
        const char* Text;
    };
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
        bool RoundSeconds;
        const char* Text;
    };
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

TEST(FormatDuration, IgnoresTotalSecondsAndMilliseconds) {
    TTransferPeriod P = Period(0, 0, 0, 0, 0, 5, 0);
    P.TotalSeconds = 12345;
    P.Milliseconds = 990;
    EXPECT_EQ(FormatDuration(P, false), "5 minutes");
}

} // namespace
} // namespace zovorad
