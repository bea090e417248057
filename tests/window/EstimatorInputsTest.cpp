// The rules of the estimator window's inputs as plain values: the choices
// they keep between runs, the transfer speed's conversion to a bandwidth
// and the plan of the details.
#include "window/EstimatorInputs.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace zovorad {
namespace {

// Taking up the choices and giving them back loses none, and leaves the
// dialogs' part to the choices it is given.
TEST(EstimatorInputsTest, ChoicesComeBackAsTheyWereTaken) {
    TChoices Flipped;
    Flipped.DecimalUnits = true;
    Flipped.ShortEta = true;
    Flipped.ConvertAutomatically = false;
    Flipped.UseTheSameMultiple = false;
    Flipped.SetMaximumEfficiency = false;
    Flipped.DetailsOpen = true;
    Flipped.TransferWay = TTransferWay::RsyncOverSsh;
    TChoices OneOff;
    OneOff.UseTheSameMultiple = false;
    OneOff.TransferWay = TTransferWay::Custom;
    for (const TChoices& Choices : {TChoices{}, Flipped, OneOff}) {
        TEstimatorInputs In;
        In.DataSize = {700, suMegabytes};
        In.TakeChoices(Choices);
        EXPECT_EQ(In.Choices(Choices), Choices);
        EXPECT_EQ(In.DataSize, (TAmount{700, suMegabytes})) << "an input that is no choice";

        TChoices Dialogs;
        Dialogs.Folder = "/srv";
        Dialogs.Mask = "*.iso";
        Dialogs.MeasureSeconds = 30;
        const TChoices Kept = In.Choices(Dialogs);
        EXPECT_EQ(Kept.Folder, "/srv");
        EXPECT_EQ(Kept.Mask, "*.iso");
        EXPECT_EQ(Kept.MeasureSeconds, 30);
        EXPECT_EQ(Kept.DecimalUnits, Choices.DecimalUnits);
        EXPECT_EQ(Kept.TransferWay, Choices.TransferWay);
    }
}

TEST(EstimatorInputsTest, TheStartUpStateIsTheDefaultChoices) {
    EXPECT_EQ(TEstimatorInputs().Choices(), TChoices());
}

struct TConversionCase {
    const char* Name;
    TAmount Speed;
    bool DecimalUnits;
    TConverterOptions Options;
    TAmount Bandwidth; // expected
    int Decimals;      // expected
    Extended Efficiency;
};

class ConversionTest : public testing::TestWithParam<TConversionCase> {};

TEST_P(ConversionTest, TurnsTheSpeedIntoTheBandwidthAsTheOptionsSay) {
    const TConversionCase& C = GetParam();
    TEstimatorInputs In;
    In.TransferSpeed = C.Speed;
    In.DecimalUnits = C.DecimalUnits;
    In.Converter = C.Options;
    In.Efficiency = 80;
    const std::optional<TBandwidthConversion> Done = ConvertToBandwidth(In);
    ASSERT_TRUE(Done.has_value());
    EXPECT_EQ(In.Bandwidth.Unit, C.Bandwidth.Unit);
    EXPECT_DOUBLE_EQ(static_cast<double>(In.Bandwidth.Value),
                     static_cast<double>(C.Bandwidth.Value));
    EXPECT_EQ(Done->Decimals, C.Decimals);
    EXPECT_EQ(In.Efficiency, C.Efficiency);
    EXPECT_EQ(In.TransferSpeed, C.Speed) << "the speed stays";
}

constexpr TConverterOptions SameMultiple{true, true, true};
constexpr TConverterOptions FittingUnit{true, false, true};
constexpr TConverterOptions KeepEfficiency{true, true, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionTest,
    testing::Values(
        // Eight bits a byte, in the unit of the same ordinal.
        TConversionCase{"SameMultiple", {200, tuBps}, false, SameMultiple, {1600, buBps}, 0, 100},
        TConversionCase{"SameMultipleKeepsTheNeededDecimals", {1.337L, tuMBps}, false,
                        SameMultiple, {10.696L, buMbps}, 3, 100},
        // The unit that fits, with every decimal the number needs.
        TConversionCase{"FittingUnit", {200, tuBps}, false, FittingUnit, {1.5625L, buKbps}, 4,
                        100},
        TConversionCase{"FittingUnitBelowOneKilobit", {0.1L, tuKBps}, false, FittingUnit,
                        {819.2L, buBps}, 1, 100},
        TConversionCase{"FittingUnitInDecimalUnits", {200, tuBps}, true, FittingUnit,
                        {1.6L, buKbps}, 2, 100},
        TConversionCase{"EfficiencyKept", {5, tuKBps}, false, KeepEfficiency, {40, buKbps}, 2,
                        80}),
    [](const testing::TestParamInfo<TConversionCase>& Info) { return Info.param.Name; });

TEST(EstimatorInputsTest, NoSpeedOrNoBandwidthForItLeavesTheInputsAsTheyWere) {
    TEstimatorInputs In;
    In.Bandwidth = {10, buMbps};
    In.Efficiency = 80;
    In.TransferSpeed = {0, tuKBps};
    EXPECT_FALSE(ConvertToBandwidth(In).has_value());

    In.TransferSpeed = {std::numeric_limits<Extended>::max(), tuTBps};
    EXPECT_THROW(ConvertToBandwidth(In), ERangeError);
    EXPECT_EQ(In.Bandwidth, (TAmount{10, buMbps}));
    EXPECT_EQ(In.Efficiency, 80);
}

// The numbers in the fields' units become the plan's in seconds and whole
// counts; the files are at least one.
TEST(EstimatorInputsTest, ThePlanTakesTheDetailsInItsOwnUnits) {
    TDetailsInputs D;
    D.Files = 2.5;
    D.RoundTripMilliseconds = 20;
    D.Numbers = {1.4L, 6, 77.5L, 0.115L, 11.5L, 9};
    D.PadToBlock = 512;
    TFileSizeHistogram Sizes;
    Sizes.Add(1000);
    D.FileSizes = Sizes;
    const TTransferPlan P = D.Plan(4096, 1e6L);
    EXPECT_EQ(P.Bytes, 4096U);
    EXPECT_EQ(P.BytesPerSecond, 1e6L);
    EXPECT_EQ(P.Files, 2U) << "a half rounds to the even count";
    EXPECT_EQ(P.Histogram, D.FileSizes);
    EXPECT_DOUBLE_EQ(static_cast<double>(P.RoundTripSeconds), 0.02);
    EXPECT_EQ(P.Method.RoundTripsPerFile, 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(P.Method.PerFileSeconds), 0.006);
    EXPECT_EQ(P.Method.FramingBytesPerFile, 78);
    EXPECT_EQ(P.Method.SetupSeconds, 0.115L);
    EXPECT_EQ(P.Method.SetupRoundTrips, 11.5L);
    EXPECT_DOUBLE_EQ(static_cast<double>(P.Method.PerByteSeconds), 9e-9);
    EXPECT_EQ(P.Method.PadToBlock, 512U);

    D.Files = 0;
    EXPECT_EQ(D.Plan(1, 1).Files, 1U);
    D.Files = 18446744073709551616.0L;
    EXPECT_THROW(D.Plan(1, 1), ERangeError);
}

// A way's numbers read back into its own method.
TEST(EstimatorInputsTest, EachWaysNumbersGiveBackItsMethod) {
    for (int I = 0; I < TransferWayCount; ++I) {
        const TTransferMethod M = TransferWayMethod(static_cast<TTransferWay>(I));
        const TTransferMethod Back = TWayNumbers::Of(M).Method(M.PadToBlock);
        EXPECT_EQ(Back.RoundTripsPerFile, M.RoundTripsPerFile) << I;
        EXPECT_NEAR(static_cast<double>(Back.PerFileSeconds), static_cast<double>(M.PerFileSeconds),
                    1e-15)
            << I;
        EXPECT_EQ(Back.FramingBytesPerFile, M.FramingBytesPerFile) << I;
        EXPECT_EQ(Back.SetupSeconds, M.SetupSeconds) << I;
        EXPECT_EQ(Back.SetupRoundTrips, M.SetupRoundTrips) << I;
        EXPECT_NEAR(static_cast<double>(Back.PerByteSeconds), static_cast<double>(M.PerByteSeconds),
                    1e-18)
            << I;
        EXPECT_EQ(Back.PadToBlock, M.PadToBlock) << I;
    }
}

// Closed details leave the data's time alone; open ones with a round trip
// and files add to it, and no size or no bandwidth gives no estimate.
TEST(EstimatorInputsTest, TheEstimateTakesTheDetailsOnlyWhileTheyAreOpen) {
    TEstimatorInputs In;
    In.DataSize = {1000, suBytes};
    In.Bandwidth = {8000, buBps};
    In.Efficiency = 100;
    In.DecimalUnits = true;
    In.Details.Files = 100;
    In.Details.RoundTripMilliseconds = 100;
    In.Details.Numbers.RoundTripsPerFile = 1;

    const auto Closed = In.Estimate();
    ASSERT_TRUE(Closed.has_value());
    EXPECT_FALSE(Closed->Plan.has_value());
    EXPECT_EQ(Closed->Estimate.Period.TotalSeconds, 1);

    In.Details.Open = true;
    const auto Open = In.Estimate();
    ASSERT_TRUE(Open.has_value());
    ASSERT_TRUE(Open->Plan.has_value());
    EXPECT_EQ(Open->Plan->Files, 100U);
    EXPECT_GT(Open->Estimate.Period.TotalSeconds, 10);
    EXPECT_EQ(Open->Estimate.Period.TotalSeconds, Open->Time.Total);

    // No bandwidth: no time, but the size in bytes.
    TEstimatorInputs NoBandwidth = In;
    NoBandwidth.Bandwidth.Value = 0;
    EXPECT_FALSE(NoBandwidth.Estimate().has_value());
    EXPECT_EQ(NoBandwidth.Length(), In.Length());
    // No bytes: the files' own time while the details are open.
    TEstimatorInputs NoBytes = In;
    NoBytes.DataSize.Value = 0;
    const auto Files = NoBytes.Estimate();
    ASSERT_TRUE(Files.has_value());
    EXPECT_EQ(Files->Estimate.Size, 0U);
    EXPECT_GT(Files->Estimate.Period.TotalSeconds, 0);
    EXPECT_FALSE(NoBytes.Length().has_value());
    NoBytes.Details.Open = false;
    EXPECT_FALSE(NoBytes.Estimate().has_value());
}

} // namespace
} // namespace zovorad
