// Properties over many random inputs (fixed seed, so every run is the same).
#include "core/ByteSizeTexts.h"
#include "core/ExtendedChars.h"
#include "core/Estimate.h"
#include "core/NumberTexts.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace zovorad {
namespace {

constexpr Extended TwoPow63 = 9223372036854775808.0L;
// Below this many seconds every whole count times its unit is exact and the
// extended format keeps far better than a hundredth of a second.
constexpr Extended ExactSeconds = 1125899906842624.0L; // 2^50

Extended ParseNumber(const std::string& Text) {
    Extended Value = 0;
    const auto Result = ExtendedFromChars(Text.data(), Text.data() + Text.size(), Value);
    EXPECT_EQ(Result.ec, std::errc()) << Text;
    EXPECT_EQ(Result.ptr, Text.data() + Text.size()) << Text;
    return Value;
}

// Number of digits after the full stop, or 0 without one; fails on anything
// but an optional minus, digits and at most one full stop.
int DecimalsOf(const std::string& Text) {
    std::size_t I = Text.size() > 0 && Text[0] == '-' ? 1 : 0;
    EXPECT_LT(I, Text.size()) << Text;
    const std::size_t Point = Text.find('.');
    for (; I < Text.size(); ++I)
        EXPECT_TRUE(I == Point || (Text[I] >= '0' && Text[I] <= '9')) << Text;
    return Point == std::string::npos ? 0 : static_cast<int>(Text.size() - Point - 1);
}

class RandomInputs : public ::testing::Test {
protected:
    std::mt19937_64 FRandom{20240613};

    // A value spread evenly over several orders of magnitude below 1024,
    // sometimes with few decimals as typed by hand.
    Extended Magnitude(Extended Lowest) {
        std::uniform_real_distribution<double> Exponent(std::log10(static_cast<double>(Lowest)),
                                                        std::log10(1024.0));
        Extended V = std::pow(10.0L, static_cast<Extended>(Exponent(FRandom)));
        if (V >= 1 && FRandom() % 2 == 0)
            V = std::nearbyint(V * 100) / 100;
        return V;
    }
};

// The properties that hold alike for binary and for decimal multiples.
class RandomInputsInEitherMultiples : public RandomInputs,
                                      public ::testing::WithParamInterface<TMultiples> {
protected:
    const TMultiples FMultiples = GetParam();
    // The step between two units: 1024 or 1000.
    const Extended FStep = UnitMultiple(1, FMultiples);
};

INSTANTIATE_TEST_SUITE_P(Multiples, RandomInputsInEitherMultiples,
                         ::testing::Values(TMultiples::Binary, TMultiples::Decimal),
                         [](const ::testing::TestParamInfo<TMultiples>& Info) {
                             return Info.param == TMultiples::Binary ? "Binary" : "Decimal";
                         });

TEST_P(RandomInputsInEitherMultiples, BreakdownAddsUpAndEveryRemainderStaysWithinItsUnit) {
    int Checked = 0;
    for (int I = 0; I < 20000; ++I) {
        const Extended DataSize = Magnitude(0.01L);
        const auto SizeUnit = static_cast<TSizeUnit>(FRandom() % SizeUnitCount);
        const Extended Bandwidth = Magnitude(0.001L);
        const auto BandwidthUnit = static_cast<TBandwidthUnit>(FRandom() % BandwidthUnitCount);
        const auto Efficiency = static_cast<std::uint8_t>(FRandom() % 101);
        SCOPED_TRACE(testing::Message()
                     << static_cast<double>(DataSize) << " " << SizeUnitName(SizeUnit) << ", "
                     << static_cast<double>(Bandwidth) << " " << BandwidthUnitName(BandwidthUnit)
                     << ", " << int(Efficiency) << " %");

        const Extended Bytes = DataSize * UnitMultiple(SizeUnit, FMultiples);
        if (std::nearbyint(Bytes) >= TwoPow63) {
            EXPECT_THROW(EstimateTransfer(DataSize, SizeUnit, Bandwidth, BandwidthUnit, Efficiency,
                                          false, FMultiples),
                         ERangeError);
            continue;
        }
        const TTransferEstimate Long = EstimateTransfer(
            DataSize, SizeUnit, Bandwidth, BandwidthUnit, Efficiency, false, FMultiples);
        EXPECT_LE(std::fabs(static_cast<Extended>(Long.Size) - Bytes), 0.5L);
        EXPECT_EQ(Long.Speed == 0, Efficiency == 0);

        const Extended T = Long.Period.TotalSeconds;
        if (T >= ExactSeconds)
            continue;
        const TTransferEstimate Short = EstimateTransfer(
            DataSize, SizeUnit, Bandwidth, BandwidthUnit, Efficiency, true, FMultiples);
        ASSERT_EQ(Short.Period.TotalSeconds, T);
        ++Checked;

        for (const TTransferEstimate* E : {&Long, &Short}) {
            const TTransferPeriod& P = E->Period;
            // Seconds are rounded to hundredths; re-adding them to large counts
            // costs up to an ulp of T more.
            const Extended Tolerance = 0.005L + T * 0x1p-62L;
            // Seconds may read 60.00 when the remainder rounds up to it.
            EXPECT_GE(P.Seconds, 0);
            EXPECT_LE(P.Seconds, 60);
            Extended Rest = P.Seconds;
            const struct {
                std::uint64_t Count;
                Extended Unit;
                Extended Next; // the unit above, which the rest must stay below
            } Units[] = {{P.Minutes, 60, 3600},         {P.Hours, 3600, 86400},
                         {P.Days, 86400, 604800},       {P.Weeks, 604800, 2592000},
                         {P.Months, 2592000, 31536000}, {P.Years, 31536000, 0}};
            for (const auto& U : Units) {
                Rest += static_cast<Extended>(U.Count) * U.Unit;
                if (U.Next != 0 && (E == &Long || U.Unit < 86400)) {
                    EXPECT_LT(Rest, U.Next + Tolerance) << "below " << static_cast<double>(U.Next);
                }
            }
            EXPECT_LE(std::fabs(Rest - T), Tolerance) << static_cast<double>(T);
            EXPECT_EQ(P.Milliseconds % 10, 0);
            EXPECT_LE(P.Milliseconds, 990);
            EXPECT_NEAR(static_cast<double>(P.Seconds - std::trunc(P.Seconds)),
                        P.Milliseconds / 1000.0, 1e-12);
        }
        EXPECT_EQ(Short.Period.Years + Short.Period.Months + Short.Period.Weeks, 0u);
        EXPECT_EQ(Short.Period.Days, Long.Period.Years * 365 + Long.Period.Months * 30 +
                                         Long.Period.Weeks * 7 + Long.Period.Days);
        EXPECT_EQ(Short.Period.Hours, Long.Period.Hours);
        EXPECT_EQ(Short.Period.Minutes, Long.Period.Minutes);
        EXPECT_EQ(Short.Period.Seconds, Long.Period.Seconds);
    }
    // Most draws must reach the breakdown, or the ranges above are wrong.
    EXPECT_GT(Checked, 10000);
}

TEST_F(RandomInputs, FixedTextsHaveTheirDecimalsAndReadBackWithinHalfAUnit) {
    std::uniform_int_distribution<int> Exponent(-12, 17);
    for (int I = 0; I < 20000; ++I) {
        Extended X = std::pow(10.0L, static_cast<Extended>(Exponent(FRandom))) *
                     std::uniform_real_distribution<double>(1, 10)(FRandom);
        if (FRandom() % 4 == 0)
            X = -X;
        const int N = static_cast<int>(FRandom() % 9);
        const std::string Text = FormatFixed(X, N);
        SCOPED_TRACE(Text);
        EXPECT_EQ(DecimalsOf(Text), N);
        // Half a unit of the last place, plus the 18-digit first step.
        const Extended Allowed =
            0.5L * std::pow(10.0L, static_cast<Extended>(-N)) + std::fabs(X) * 1e-17L;
        EXPECT_LE(std::fabs(ParseNumber(Text) - X), Allowed);

        const std::string Chosen = FormatFixed(X, DisplayDecimals(X));
        EXPECT_LE(DecimalsOf(Chosen), 2);
        EXPECT_LE(std::fabs(ParseNumber(Chosen) - X),
                  0.5L * std::pow(10.0L, static_cast<Extended>(-DecimalsOf(Chosen))) +
                      std::fabs(X) * 1e-17L);

        std::string Grouped = FormatGrouped(X, ",");
        std::string Digits;
        for (std::size_t J = 0; J < Grouped.size(); ++J) {
            if (Grouped[J] == ',')
                EXPECT_EQ((Grouped.size() - J) % 4, 0u) << Grouped;
            else
                Digits += Grouped[J];
        }
        EXPECT_EQ(Digits, FormatFixed(X, 0));
    }
}

TEST_P(RandomInputsInEitherMultiples, SpeedAndSizeTextsShowTheValueInItsBestUnit) {
    // Dividing by a power of 1000 and multiplying back may cost an ulp;
    // by a power of 1024 it costs nothing.
    const Extended Ulps = FMultiples == TMultiples::Binary ? 0 : 0x1p-62L;
    for (int I = 0; I < 20000; ++I) {
        const Extended BytesPerSecond =
            Magnitude(0.001L) * UnitMultiple(static_cast<int>(FRandom() % 6), FMultiples);
        const TTransferSpeed S = MakeTransferSpeed(BytesPerSecond, FMultiples);
        SCOPED_TRACE(S.Description);
        EXPECT_LE(std::fabs(S.Value * UnitMultiple(S.Unit, FMultiples) - BytesPerSecond),
                  BytesPerSecond * Ulps);
        if (S.Unit != tuBps) {
            EXPECT_GE(S.Value, 1);
        }
        if (S.Unit != tuTBps) {
            EXPECT_LT(S.Value, FStep);
        }
        const std::string Suffix = " " + TransferUnitName(S.Unit);
        ASSERT_GT(S.Description.size(), Suffix.size());
        ASSERT_EQ(S.Description.substr(S.Description.size() - Suffix.size()), Suffix);
        const std::string Number = S.Description.substr(0, S.Description.size() - Suffix.size());
        EXPECT_LE(DecimalsOf(Number), 2);
        EXPECT_LE(std::fabs(ParseNumber(Number) - S.Value), 0.005L + S.Value * 1e-17L);

        const TBandwidthPreset B = SpeedToBandwidth(S.Value, S.Unit, FMultiples);
        EXPECT_LE(std::fabs(B.Value * UnitMultiple(B.Unit, FMultiples) - BytesPerSecond * 8),
                  BytesPerSecond * 8 * 4 * Ulps);

        const std::uint64_t Size = FRandom() >> (FRandom() % 64);
        const std::string Short = FormatByteSize(Size, -1, FMultiples);
        if (Size < static_cast<std::uint64_t>(FStep)) {
            EXPECT_EQ(Short, std::to_string(Size) + " B");
            continue;
        }
        // The largest unit that the size reaches, counted with whole numbers.
        const char* const Suffixes[] = {"", " KB", " MB", " GB", " TB", " PB", " EB"};
        int Unit = 0;
        std::uint64_t Threshold = 1;
        while (Unit < 6 && Size / Threshold >= static_cast<std::uint64_t>(FStep)) {
            Threshold *= static_cast<std::uint64_t>(FStep);
            ++Unit;
        }
        ASSERT_GE(Short.size(), 3u);
        EXPECT_EQ(Short.substr(Short.size() - 3), Suffixes[Unit]) << Size;
        const std::string SizeNumber = Short.substr(0, Short.size() - 3);
        EXPECT_LE(DecimalsOf(SizeNumber), 2) << Short;
        EXPECT_LE(std::fabs(ParseNumber(SizeNumber) -
                            static_cast<Extended>(Size) / static_cast<Extended>(Threshold)),
                  0.005L + 1e-15L)
            << Short;
    }
}

} // namespace
} // namespace zovorad
