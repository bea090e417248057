// Decimal rules and the texts of numbers, speeds, bandwidths and sizes.
#include "core/ByteSizeTexts.h"
#include "core/NumberTexts.h"
#include "core/Units.h"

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

TEST(DisplayDecimals, PicksDecimalsFromTheHundredths) {
    struct Case {
        Extended X;
        int Decimals;
        const char* Text; // X with those decimals
    };
    const std::vector<Case> Cases = {
        {2, 0, "2"},
        {2.004L, 0, "2"},
        {2.5L, 1, "2.5"},
        {0.1L, 1, "0.1"},
        {1.1L, 1, "1.1"},
        {8.1L, 1, "8.1"},
        // Their extended fractions lie just below the extended 0.1.
        {2.1L, 2, "2.10"},
        {43.1L, 2, "43.10"},
        {2.25L, 2, "2.25"},
        {2.05L, 2, "2.05"},
        {43.16L, 2, "43.16"},
        {2.996L, 2, "3.00"},
        {1023.99L, 2, "1023.99"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(DisplayDecimals(C.X), C.Decimals);
        EXPECT_EQ(FormatFixed(C.X, DisplayDecimals(C.X)), C.Text);
    }
    // The fraction of 2.1 really is below 0.1; otherwise the case above
    // would not test the order of the operations.
    EXPECT_LT(2.1L - 2, 0.1L);
    EXPECT_LT(43.1L - 43, 0.1L);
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

TEST(FormatFixed, TakesNoneToAThousandDecimals) {
    EXPECT_EQ(FormatFixed(121.6L, 1), "121.6");
    EXPECT_EQ(FormatFixed(0.5L, 12), "0.500000000000");
    EXPECT_EQ(FormatFixed(1, 1000), "1." + std::string(1000, '0'));
    for (const int Bad : {-1, 1001, std::numeric_limits<int>::max()})
        EXPECT_THROW(FormatFixed(1, Bad), std::invalid_argument) << Bad;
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

} // namespace
} // namespace zovorad
