// The transfer-speed converter of the estimator window.
#include "tests/window/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace zovorad {
namespace {

using test::Results;
using test::Snapshot;
using test::TMainWindow;
using test::TResults;

// Returns the captions of the items the menu would show, from top to bottom. Hidden items are
// missing from the list and a separator appears as "-", so one comparison checks both visibility
// and order.
std::vector<std::string> Shown(TPopupMenu& Menu) {
    std::vector<std::string> Result;
    for (const TMenuItem* Item : Menu.Popup()) {
        Result.push_back(Item->Caption);
    }
    return Result;
}

struct TConversionCase {
    const char* Name;
    const char* Speed;
    const char* TransferUnit;
    // With this set the prefix is kept: 256 KB/s become 2048.00 Kbps. Without it the converter
    // picks the unit, here 2.000 Mbps.
    bool SameMultiple;
    const char* Bandwidth; // the text of the bandwidth field
    const char* BandwidthUnit;
    const char* ActualSpeed; // at 100 %: the transfer speed again
};
// GoogleTest finds this overload through the namespace of the type and uses it to print a
// parameter. Without it the case would appear as raw bytes.
void PrintTo(const TConversionCase& C, std::ostream* Os) {
    *Os << C.Name;
}

// How the conversion is started.
enum class TTrigger { Typing, Command };

// The parameter is a tuple because Combine pairs each conversion case with each trigger.
class MainWindowConversion : public testing::TestWithParam<std::tuple<TConversionCase, TTrigger>> {
};

// 700 MB at 3 Mbps and 95 % before the conversion.
TEST_P(MainWindowConversion, WritesTheBandwidthThatCarriesTheSpeed) {
    const auto& [C, Trigger] = GetParam();
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Type(F.edtDataSize, "700");
    W.Type(F.edtBandwidth, "3");
    // Set before a speed is typed, so the first conversion already works with this option.
    F.miUseTheSameMultiple.SetChecked(C.SameMultiple);
    if (Trigger == TTrigger::Command) {
        F.miConvertAutomatically.SetChecked(false);
    }
    W.Choose(F.cbTransferUnit, C.TransferUnit);
    W.Type(F.edtTransferSpeed, C.Speed);
    if (Trigger == TTrigger::Command) {
        // Typing alone converts nothing; the command is offered.
        EXPECT_EQ(F.edtBandwidth.Text(), "3.000");
        EXPECT_EQ(F.edtNetworkEfficiency.Text(), "95");
        EXPECT_EQ(Shown(F.TransferMenu).front(), "Convert to bandwidth");
        F.miConvertToBandwidth.Click();
    }
    EXPECT_EQ(F.edtBandwidth.Text(), C.Bandwidth);
    EXPECT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), C.BandwidthUnit);
    // The conversion raises the efficiency from 95 to 100 along with the bandwidth. The actual
    // speed can therefore match the typed one, which the next check confirms.
    EXPECT_EQ(F.edtNetworkEfficiency.Text(), "100");
    EXPECT_EQ(F.edtActualSpeed.Text(), C.ActualSpeed);
    EXPECT_TRUE(W.Boxes.Messages.empty());
}

// The bandwidth is the speed times 8, in binary multiples: 200 B/s are 1,600 bits per second, and
// 1,600 / 1,024 = 1.5625 Kbps. 0.1 KB/s are 819.2 bits per second, which stays in bps because it
// is below 1,024. 200.001 MB/s are 1,600.008 Mbps, or 1.5625078125 Gbps. The actual speed is
// rounded for display, so it can have fewer decimals than the speed typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowConversion,
    testing::Combine(
        testing::Values(
            TConversionCase{"MegabytesSame", "1.5", "MB/s", true, "12.000", "Mbps", "1.5 MB/s"},
            TConversionCase{"MegabytesChosen", "1.5", "MB/s", false, "12.000", "Mbps", "1.5 MB/s"},
            TConversionCase{"KilobytesSame", "256", "KB/s", true, "2048.00", "Kbps", "256 KB/s"},
            TConversionCase{"KilobytesChosen", "256", "KB/s", false, "2.000", "Mbps", "256 KB/s"},
            TConversionCase{"BytesChosen", "100", "B/s", false, "800", "bps", "100 B/s"},
            TConversionCase{"BytesSame", "100", "B/s", true, "800", "bps", "100 B/s"},
            TConversionCase{"TerabytesSame", "200", "TB/s", true, "1600.000", "Tbps", "200 TB/s"},
            // The bandwidth keeps every decimal of the converted number, beyond the
            // decimals of its unit, so that it carries exactly the speed typed.
            TConversionCase{"BytesToFractionOfKilobits", "200", "B/s", false, "1.5625", "Kbps",
                            "200 B/s"},
            TConversionCase{"TenthOfKilobyteToBits", "0.1", "KB/s", false, "819.2", "bps",
                            "102.4 B/s"},
            TConversionCase{"ThousandthOfMegabyte", "0.001", "MB/s", false, "8.192", "Kbps",
                            "1.02 KB/s"},
            TConversionCase{"MegabytesToFractionOfGigabits", "200.001", "MB/s", false,
                            "1.5625078125", "Gbps", "200 MB/s"}),
        testing::Values(TTrigger::Typing, TTrigger::Command)),
    [](const auto& Info) {
        // The suffix keeps the names unique, as GoogleTest requires, since each case occurs once
        // per trigger.
        return std::string(std::get<0>(Info.param).Name) +
               (std::get<1>(Info.param) == TTrigger::Typing ? "Typed" : "Command");
    });

TEST(MainWindowConverter, TypingConvertsAtEachChangeOfTheValue) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Type(F.edtDataSize, "700");
    // Drops the counts from typing the data size, so the figures below belong to the conversion
    // alone.
    W.ResetCounts();
    W.Type(F.edtTransferSpeed, "1");
    EXPECT_EQ(F.edtBandwidth.Text(), "8.00");
    EXPECT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), "Kbps");
    // Bandwidth and efficiency change (one recalculation each), then the
    // conversion recalculates with the final inputs.
    EXPECT_EQ(W.ChangeEvents, (std::vector<std::string>{"edtTransferSpeed", "edtBandwidth",
                                                        "edtNetworkEfficiency"}));
    EXPECT_EQ(F.Calculations, 3);
    EXPECT_EQ(F.edtActualSpeed.Text(), "1 KB/s");

    W.ResetCounts();
    W.Type(F.edtTransferSpeed, "12");
    EXPECT_EQ(F.edtBandwidth.Text(), "96.00");
    // One fewer than before: the efficiency is already 100 and raises no change, which leaves the
    // bandwidth's recalculation and the final one.
    EXPECT_EQ(F.Calculations, 2);

    // The same number typed again changes nothing.
    W.ResetCounts();
    // The change event depends on the value and not on the text, so "12.00" after "12" counts as
    // no change.
    W.Type(F.edtTransferSpeed, "12.00");
    EXPECT_TRUE(W.ChangeEvents.empty());
    EXPECT_EQ(F.Calculations, 0);
}

TEST(MainWindowConverter, AnotherTransferUnitConvertsAtOnceWithTheSameNumber) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Type(F.edtDataSize, "700");
    W.Choose(F.cbTransferUnit, "MB/s");
    W.Type(F.edtTransferSpeed, "1.555");
    ASSERT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), "Mbps");

    W.ResetCounts();
    W.Choose(F.cbTransferUnit, "GB/s");
    // The number is kept and not converted to the new unit: 1.555 MB/s becomes 1.555 GB/s, a speed
    // 1,024 times as high. The bandwidth stays 1.555 * 8 = 12.440 and only its unit moves to Gbps.
    EXPECT_EQ(F.edtTransferSpeed.Text(), "1.555");
    EXPECT_EQ(F.edtBandwidth.Text(), "12.440");
    EXPECT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), "Gbps");
    EXPECT_EQ(F.edtActualSpeed.Text(), "1.56 GB/s");
    EXPECT_TRUE(W.ChangeEvents.empty()); // the numbers stayed; the unit is new
    EXPECT_EQ(F.Calculations, 1);

    // To KB/s: rounded to two decimals, which changes the value and converts
    // once more from the change event.
    W.ResetCounts();
    W.Choose(F.cbTransferUnit, "KB/s");
    EXPECT_EQ(F.edtTransferSpeed.Text(), "1.56");
    EXPECT_EQ(F.edtBandwidth.Text(), "12.48");
    EXPECT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), "Kbps");
    EXPECT_EQ(F.edtActualSpeed.Text(), "1.56 KB/s");
    // The efficiency is missing from this list because the first conversion had already set it to
    // 100.
    EXPECT_EQ(W.ChangeEvents, (std::vector<std::string>{"edtTransferSpeed", "edtBandwidth"}));
}

struct TMenuCase {
    bool Automatic;
    const char* Speed;
    bool Offered; // "Convert to bandwidth" shown
};

class MainWindowTransferMenu : public testing::TestWithParam<TMenuCase> {};

TEST_P(MainWindowTransferMenu, OffersConvertOnlyWithASpeedAndNoAutomaticMode) {
    const TMenuCase& C = GetParam();
    TMainWindow W;
    TEstimatorForm& F = W.Form;
    F.miConvertAutomatically.SetChecked(C.Automatic);
    W.Type(F.edtTransferSpeed, C.Speed);
    // Whether the command is enabled depends on the speed alone. The automatic mode decides
    // whether it is shown, which the list below checks.
    EXPECT_EQ(F.miConvertToBandwidth.Enabled(), F.edtTransferSpeed.Value() > 0);
    std::vector<std::string> Expected = {"Time to speed...", "-", "Convert automatically",
                                         "Use the same multiple", "Set maximum efficiency"};
    if (C.Offered) {
        // The command comes first and brings its own separator, so both appear or disappear
        // together.
        Expected.insert(Expected.begin(), {"Convert to bandwidth", "-"});
    }
    EXPECT_EQ(Shown(F.TransferMenu), Expected);
}

// An empty field counts as zero. 0.01 is the smallest speed that two decimals can show, and it
// already brings up the command.
INSTANTIATE_TEST_SUITE_P(Cases, MainWindowTransferMenu,
                         testing::Values(TMenuCase{true, "0", false}, TMenuCase{true, "5", false},
                                         TMenuCase{false, "0", false}, TMenuCase{false, "", false},
                                         TMenuCase{false, "5", true},
                                         TMenuCase{false, "0.01", true}));

TEST(MainWindowConverter, SwitchingTheAutomaticModeOnConvertsAndOffChangesNothing) {
    TMainWindow W;
    TEstimatorForm& F = W.Form;
    F.miConvertAutomatically.Click(); // off
    W.Type(F.edtTransferSpeed, "256");
    EXPECT_EQ(F.edtBandwidth.Value(), 0);

    // The speed typed while the mode was off is converted now, without being typed again: 256 * 8
    // = 2048 Kbps.
    F.miConvertAutomatically.Click(); // on
    EXPECT_TRUE(F.miConvertAutomatically.Checked());
    EXPECT_EQ(F.edtBandwidth.Text(), "2048.00");
    EXPECT_EQ(F.edtNetworkEfficiency.Text(), "100");

    // While on, another option converts again with the new setting.
    F.miUseTheSameMultiple.Click(); // off
    EXPECT_EQ(F.edtBandwidth.Text(), "2.000");
    EXPECT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), "Mbps");

    // A bandwidth typed by hand, which differs from what the converter would write. A conversion
    // in the steps below would overwrite it and so change the snapshot.
    W.Type(F.edtBandwidth, "5");
    const std::string Before = Snapshot(F);
    F.miConvertAutomatically.Click(); // off
    F.miUseTheSameMultiple.Click();   // on, while the automatic mode is off
    // SetChecked changes the state without running the handler of a click, so even switching the
    // mode on this way converts nothing.
    F.miConvertAutomatically.SetChecked(true);
    F.miUseTheSameMultiple.SetChecked(false);
    EXPECT_EQ(Snapshot(F), Before);
}

TEST(MainWindowConverter, WithoutMaximumEfficiencyTheEfficiencyStays) {
    TMainWindow W;
    TEstimatorForm& F = W.Form;
    W.Type(F.edtTransferSpeed, "1"); // converted at 100 %
    ASSERT_EQ(F.edtNetworkEfficiency.Text(), "100");
    // The option stops later conversions from setting the efficiency, but does not bring back the
    // 95 from before the first one.
    F.miSetMaximumEfficiency.Click(); // off: converts again, efficiency stays 100
    EXPECT_EQ(F.edtNetworkEfficiency.Text(), "100");
    W.Type(F.edtNetworkEfficiency, "80");
    W.Type(F.edtTransferSpeed, "2");
    // The bandwidth is not raised to make up for the lower efficiency: 2 KB/s times 8 gives 16.00
    // Kbps at 80 percent as at 100.
    EXPECT_EQ(F.edtBandwidth.Text(), "16.00");
    EXPECT_EQ(F.edtNetworkEfficiency.Text(), "80");
}

TEST(MainWindowConverter, NoSpeedConvertsNothing) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Type(F.edtBandwidth, "3");
    const std::string Before = Snapshot(F);
    // The round ends with KB/s, the unit the window starts with, so the snapshot can be compared
    // as a whole.
    for (const char* Unit : {"B/s", "MB/s", "TB/s", "KB/s"}) {
        W.Choose(F.cbTransferUnit, Unit);
    }
    // Clicked twice to pass through both settings and end with the first one.
    F.miUseTheSameMultiple.Click();
    F.miUseTheSameMultiple.Click();
    // Calls the handler directly, past the disabled menu item, to check that it does nothing by
    // itself when there is no speed.
    F.miConvertToBandwidthClick();
    EXPECT_EQ(Snapshot(F), Before);

    // A speed emptied again converts nothing and takes the command away.
    F.miConvertAutomatically.Click(); // off
    W.Type(F.edtTransferSpeed, "4");
    ASSERT_TRUE(F.miConvertToBandwidth.Enabled());
    W.Type(F.edtTransferSpeed, "");
    EXPECT_FALSE(F.miConvertToBandwidth.Enabled());
    F.miConvertToBandwidthClick();
    // Switching the mode on converts a waiting speed, but the field was emptied, so the bandwidth
    // of 3 Mbps and the 95 percent remain.
    F.miConvertAutomatically.Click(); // on: nothing to convert
    EXPECT_EQ(F.edtBandwidth.Text(), "3.000");
    EXPECT_EQ(F.edtNetworkEfficiency.Text(), "95");
}

TEST(MainWindowConverter, ASpeedBeyondEveryBandwidthIsReportedAndConvertsNothing) {
    // The range is checked for both ways of choosing the unit, each time with a new window.
    for (const bool SameMultiple : {true, false}) {
        TMainWindow W;
        TEstimatorForm& F = W.Form;
        F.miUseTheSameMultiple.SetChecked(SameMultiple);
        W.Type(F.edtBandwidth, "3");
        W.Choose(F.cbTransferUnit, "TB/s");
        // An 80-bit extended number ends at about 1.19e4932, so this speed can still be typed, but
        // its number of bits per second cannot be held. The inputs must stay as they were, with no
        // half-finished conversion.
        W.Type(F.edtTransferSpeed, "1e4932");
        EXPECT_EQ(F.edtBandwidth.Text(), "3.000");
        EXPECT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), "Mbps");
        EXPECT_EQ(F.edtNetworkEfficiency.Text(), "95");
        ASSERT_EQ(W.Boxes.Messages.size(), 1u);
        EXPECT_EQ(W.Boxes.Messages[0].Text, TEstimatorForm::RangeErrorText);

        // A speed that fits converts as usual, written out in full.
        W.Type(F.edtTransferSpeed, "1e4000");
        EXPECT_EQ(F.edtBandwidth.Text().substr(0, 21), "800000000000000000000");
        // 8e4000 has 4,001 digits before the point; the other 4 characters are the point and three
        // decimals. The length thus shows that no exponent is used.
        EXPECT_EQ(F.edtBandwidth.Text().size(), 4001u + 4u);
        EXPECT_EQ(W.Boxes.Messages.size(), 1u);
    }
}

TEST(MainWindowConverter, ClearKeepsTheOptions) {
    TMainWindow W;
    TEstimatorForm& F = W.Form;
    // Turns two options off and leaves the third on, so the checks below tell kept options from
    // ones reset to their defaults.
    F.miUseTheSameMultiple.Click();
    F.miConvertAutomatically.Click();
    W.Type(F.edtTransferSpeed, "3");
    F.miConvertToBandwidth.Click();
    F.btnClear.Click();
    EXPECT_FALSE(F.miConvertAutomatically.Checked());
    EXPECT_FALSE(F.miUseTheSameMultiple.Checked());
    EXPECT_TRUE(F.miSetMaximumEfficiency.Checked());
    // Clear empties the speed, and the command is disabled along with it.
    EXPECT_FALSE(F.miConvertToBandwidth.Enabled());
    EXPECT_EQ(Results(F), TResults{});
}

} // namespace
} // namespace zovorad
