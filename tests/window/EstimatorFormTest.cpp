// The estimator window: start-up, recalculation, the efficiency and ETA
// controls, Clear, Help and About, and the shared steps of the source
// commands.
#include "core/Units.h"
#include "tests/window/MainWindowTabOrder.h"
#include "tests/window/WindowTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace zovorad {
namespace {

using test::Results;
using test::Snapshot;
using test::TMainWindow;
using test::TResults;

// Drives a whole estimator window the way a user would, by typing, choosing units and clicking,
// and checks the texts, hints, message boxes, change events and number of recalculations that
// follow. A test builds its own TMainWindow, so no state passes from one test to the next; the
// window holds the form together with the recording boxes, the fake text measure and the counters.
// Tests that count work first bring the window into its starting state, then call ResetCounts,
// then perform the one action of interest. Table-driven tests pair a case struct with an empty
// parameter fixture and a PrintTo, and EnterInputs types the inputs that the result and summary
// tables share.
std::vector<std::string> Names(const std::vector<TControl*>& Controls) {
    std::vector<std::string> Result;
    for (const TControl* Control : Controls) {
        Result.push_back(Control->Name);
    }
    return Result;
}

// Separators are menu items too, with the caption "-", so a list compared through this function
// also fixes where the separators stand.
std::vector<std::string> Captions(const std::vector<TMenuItem*>& Items) {
    std::vector<std::string> Result;
    for (const TMenuItem* Item : Items) {
        Result.push_back(Item->Caption);
    }
    return Result;
}

// --- Start-up ----------------------------------------------------------------------

TEST(MainWindowStartUp, ShowsTheStartUpState) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;

    EXPECT_EQ(F.Caption, "Zovorad");
    EXPECT_EQ(F.ClientWidth, 363);
    EXPECT_EQ(F.ClientHeight, 244);

    // The start texts already show the decimals of their units: two for MB and KB/s, three for
    // Mbps. The efficiency is a whole number and shows none.
    EXPECT_EQ(F.edtDataSize.Text(), "0.00");
    EXPECT_EQ(F.edtDataSize.Value(), 0);
    EXPECT_EQ(TMainWindow::Unit(F.cbSizeUnit), "MB");
    EXPECT_EQ(F.edtTransferSpeed.Text(), "0.00");
    EXPECT_EQ(F.edtTransferSpeed.Decimals(), 2);
    EXPECT_EQ(TMainWindow::Unit(F.cbTransferUnit), "KB/s");
    EXPECT_EQ(F.edtBandwidth.Text(), "0.000");
    EXPECT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), "Mbps");
    EXPECT_EQ(F.edtNetworkEfficiency.Text(), "95");
    EXPECT_EQ(F.edtNetworkEfficiency.Kind(), TValueKind::Whole);
    EXPECT_EQ(F.edtNetworkEfficiency.Increment, 1);
    EXPECT_EQ(F.edtNetworkEfficiency.MaxValue(), 100);
    EXPECT_TRUE(F.edtNetworkEfficiency.MaxEnforced());
    for (TButton* B : {&F.btn50, &F.btn80, &F.btn85, &F.btn90}) {
        EXPECT_TRUE(B->Enabled()) << B->Name;
    }
    // The button of the efficiency in force is disabled, and the window starts at 95 %. The four
    // buttons checked above carry other numbers and stay enabled.
    EXPECT_FALSE(F.btn95.Enabled());

    // A default TResults has all its texts empty. With size and bandwidth both zero there is
    // nothing to show, not even "0 Bytes".
    EXPECT_EQ(Results(F), TResults{});
    EXPECT_FALSE(F.miConvertToBandwidth.Enabled());
    EXPECT_TRUE(F.miConvertAutomatically.Checked());
    EXPECT_TRUE(F.miUseTheSameMultiple.Checked());
    EXPECT_TRUE(F.miSetMaximumEfficiency.Checked());
    EXPECT_FALSE(F.btnEta.Pressed());
    EXPECT_TRUE(W.Boxes.Messages.empty());

    using S = std::vector<std::string>;
    EXPECT_EQ(F.cbSizeUnit.Items(), (S{"B", "KB", "MB", "GB", "TB", "PB", "EB"}));
    EXPECT_EQ(F.cbTransferUnit.Items(), (S{"B/s", "KB/s", "MB/s", "GB/s", "TB/s"}));
    EXPECT_EQ(F.cbBandwidthUnit.Items(), (S{"bps", "Kbps", "Mbps", "Gbps", "Tbps"}));
    EXPECT_EQ(F.cbSizeUnit.DropDownCount, 9);
}

TEST(MainWindowStartUp, BindsTheControlsByNameInFocusOrder) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    EXPECT_EQ(Names(F.TabOrder()), test::MainWindowTabOrder);
    for (TControl* Control : F.Controls()) {
        EXPECT_FALSE(Control->Name.empty()); // declared but never set up
        // Looking the name up must lead back to the same object, not just to some control. Two
        // controls sharing a name would fail here, because the lookup can return one of them at
        // most.
        EXPECT_EQ(F.FindControl(Control->Name), Control) << Control->Name;
    }
    // The menus are compared by address: the button has to open the form's own menu object, since
    // that is the one whose items the other tests read and click.
    EXPECT_EQ(F.btnDataSize.DropdownMenu, &F.SizeMenu);
    EXPECT_EQ(F.btnTransferCalc.DropdownMenu, &F.TransferMenu);
    EXPECT_EQ(F.btnPresets.DropdownMenu, &F.BandwidthMenu);
    EXPECT_EQ(F.btnEfficiency.DropdownMenu, &F.EfficiencyMenu);

    // Hints only where the window names one.
    std::vector<std::string> Hinted;
    // Collecting the hints from all controls, instead of asking for the expected ones, makes a
    // hint added anywhere fail the comparison. The order of Controls() counts as well, because the
    // lists are compared item by item.
    for (TControl* Control : F.Controls()) {
        if (!Control->Hint().empty()) {
            Hinted.push_back(Control->Name + ": " + Control->Hint());
        }
    }
    EXPECT_EQ(Hinted, (std::vector<std::string>{
                          "btnDataSize: Get data size",
                          "btnTransferCalc: Convert transfer speed to bandwidth",
                          "btnPresets: Load bandwidth amount",
                          "btnEfficiency: Efficiency from the link",
                          "btnEta: Press to change ETA format",
                          "chkDecimalUnits: 1 KB = 1000 bytes, 1 Mbps = 1,000,000 bit/s",
                          "btnClear: Null inputs and set default units"}));
}

TEST(MainWindowStartUp, MenusOpenWithTheirCommands) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    using S = std::vector<std::string>;
    EXPECT_EQ(Captions(F.SizeMenu.Popup()),
              (S{"Local file...", "Remote file...", "-", "Volume...", "Directory..."}));
    EXPECT_EQ(Captions(F.BandwidthMenu.Popup()),
              (S{"Presets...", "Adapters...", "Measure download speed..."}));
    // "Convert to bandwidth" and the separator below it are hidden.
    EXPECT_EQ(Captions(F.TransferMenu.Popup()),
              (S{"Time to speed...", "-", "Convert automatically", "Use the same multiple",
                 "Set maximum efficiency"}));
    EXPECT_EQ(Captions(F.EfficiencyMenu.Popup()), (S{"&Protocol overhead..."}));
}

// --- Results -------------------------------------------------------------------------

// The inputs of an estimate as the user gives them.
struct TInputs {
    // Numbers are kept as typed text, so that the field's own parsing takes part in the test. They
    // have to follow the locale of the window they are typed into, as "0,5" does in the comma case
    // of the summaries.
    const char* Size;
    const char* SizeUnit;
    const char* Bandwidth;
    const char* BandwidthUnit;
    const char* Efficiency;
    bool Short; // the short ETA form
};

// The user chooses the units, types the inputs and picks the ETA form.
void EnterInputs(TMainWindow& W, const TInputs& C) {
    test::TCountingEstimatorForm& F = W.Form;
    // Units come before numbers because choosing a unit rounds the number in its field: 1.5 typed
    // under MB turns into 2 when B is chosen. Typed afterwards, the number meets the decimals of
    // its final unit.
    W.Choose(F.cbSizeUnit, C.SizeUnit);
    W.Choose(F.cbBandwidthUnit, C.BandwidthUnit);
    W.Type(F.edtDataSize, C.Size);
    W.Type(F.edtBandwidth, C.Bandwidth);
    W.Type(F.edtNetworkEfficiency, C.Efficiency);
    // The click toggles the button, so this gives the short form only while the button is still
    // up, as in a new window. A second call with Short on the same window would switch back to the
    // long form.
    if (C.Short) {
        F.btnEta.Click();
    }
}

// One row of the results table: the inputs and the texts they must give. Name also becomes the
// last part of the test's name, so it has to be unique in the table and made of letters, digits or
// underscores.
struct TResultCase {
    const char* Name;
    TInputs In;
    const char* Speed;
    const char* Length;
    // Empty below one kilobyte, where the length in bytes says it all: 1000 B has no hint, while
    // 1024 bytes give "1 KB".
    const char* LengthHint;
    std::optional<std::string> Eta; // nullopt: not checked
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// its type. A failing case is then reported by its name instead of a dump of its bytes.
void PrintTo(const TResultCase& C, std::ostream* Os) {
    *Os << C.Name;
}

// Instantiated cases run under the prefix "Cases/", so they form a suite apart from the plain TEST
// cases that use the same name further down. A test filter has to allow for both.
class MainWindowResults : public testing::TestWithParam<TResultCase> {};

TEST_P(MainWindowResults, ShowsSpeedLengthAndEta) {
    const TResultCase& C = GetParam();
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    EnterInputs(W, C.In);
    EXPECT_EQ(F.edtActualSpeed.Text(), C.Speed);
    EXPECT_EQ(F.edtContentLength.Text(), C.Length);
    EXPECT_EQ(F.edtContentLength.Hint(), C.LengthHint);
    if (C.Eta) {
        EXPECT_EQ(F.edtEstimatedTime.Text(), *C.Eta);
    }
    EXPECT_TRUE(W.Boxes.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowResults,
    testing::Values(
        TResultCase{"Cd", "700", "MB", "8", "Mbps", "100", false, "1 MB/s", "734,003,200 Bytes",
                    "700 MB", "11 minutes, 40 seconds"},
        TResultCase{"Gigabyte", "1", "GB", "1", "Mbps", "95", false, "121.6 KB/s",
                    "1,073,741,824 Bytes", "1 GB", "2 hours, 23 minutes, 43 seconds"},
        TResultCase{"GigabyteShort", "1", "GB", "1", "Mbps", "95", true, "121.6 KB/s",
                    "1,073,741,824 Bytes", "1 GB", "2 hours, 23 minutes, 43.16 seconds"},
        TResultCase{"TerabyteAtOneBit", "1", "TB", "1", "bps", "100", false, "0.13 B/s",
                    "1,099,511,627,776 Bytes", "1 TB",
                    "278922 years, 3 months, 1 week, 5 days, 4 hours, 50 minutes, 8 seconds"},
        TResultCase{"TerabyteAtOneBitShort", "1", "TB", "1", "bps", "100", true, "0.13 B/s",
                    "1,099,511,627,776 Bytes", "1 TB",
                    "101806632 days, 4 hours, 50 minutes, 8 seconds"},
        TResultCase{"NoEfficiency", "700", "MB", "8", "Mbps", "0", false, "0 B/s",
                    "734,003,200 Bytes", "700 MB", "never"},
        TResultCase{"UnderOneKilobyte", "1000", "B", "8", "Mbps", "100", false, "1 MB/s",
                    "1,000 Bytes", "", "less than one second (1 millisecond)"},
        TResultCase{"ExactlyOneKilobyte", "1", "KB", "8", "Mbps", "100", false, "1 MB/s",
                    "1,024 Bytes", "1 KB", "less than one second (1 millisecond)"},
        // 1000 bytes per second: the size in bytes is the time in milliseconds
        TResultCase{"HalfASecond", "500", "B", "8000", "bps", "100", false, "1000 B/s", "500 Bytes",
                    "", "less than one second (500 milliseconds)"},
        // hundredths that round up to 1.00 second read as one second
        TResultCase{"RoundedUpToOneSecond", "996", "B", "8000", "bps", "100", false, "1000 B/s",
                    "996 Bytes", "", "1 second"},
        TResultCase{"RoundedUpToOneSecondShort", "995", "B", "8000", "bps", "100", true, "1000 B/s",
                    "995 Bytes", "", "1 second"},
        TResultCase{"JustUnderOneSecond", "994", "B", "8000", "bps", "100", false, "1000 B/s",
                    "994 Bytes", "", "less than one second (994 milliseconds)"},
        // 3599.5 s: the long form rounds the 59.5 seconds to a full minute
        TResultCase{"SecondsRoundedToAFullMinute", "7199", "B", "16", "bps", "100", false, "2 B/s",
                    "7,199 Bytes", "7.03 KB", "1 hour"},
        TResultCase{"SecondsRoundedToAFullMinuteShort", "7199", "B", "16", "bps", "100", true,
                    "2 B/s", "7,199 Bytes", "7.03 KB", "59 minutes, 59.5 seconds"},
        TResultCase{"JustOverATenth", "101", "B", "8000", "bps", "100", false, "1000 B/s",
                    "101 Bytes", "", "less than one second (101 milliseconds)"},
        TResultCase{"ATenth", "100", "B", "8000", "bps", "100", false, "1000 B/s", "100 Bytes", "",
                    "less than one second (100 milliseconds)"},
        TResultCase{"OneSecond", "1000", "B", "8000", "bps", "100", false, "1000 B/s",
                    "1,000 Bytes", "", "1 second"},
        // every digit of a 19-digit byte count
        TResultCase{"SevenExabytes", "7", "EB", "1", "Gbps", "100", false, "128 MB/s",
                    "8,070,450,532,247,928,832 Bytes", "7 EB", std::nullopt},
        TResultCase{"OneExabyte", "1", "EB", "1", "Gbps", "100", false, "128 MB/s",
                    "1,152,921,504,606,846,976 Bytes", "1 EB", std::nullopt},
        TResultCase{"FractionOfAByte", "0.01", "KB", "8", "Mbps", "100", false, "1 MB/s",
                    "10 Bytes", "", "less than one millisecond"}),
    [](const testing::TestParamInfo<TResultCase>& Info) { return std::string(Info.param.Name); });

// Without a bandwidth only the size in bytes is known; without a size
// (and no details) nothing is.
TEST(MainWindowResults, SizeOrBandwidthOfZeroEmptiesTheTimes) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Type(F.edtDataSize, "700");
    W.Type(F.edtBandwidth, "8");
    // Makes sure there was a time to lose. Without this check the empty texts below could also
    // come from a window that never calculated.
    ASSERT_FALSE(F.edtEstimatedTime.Text().empty());
    W.Type(F.edtBandwidth, "0");
    // The five texts stand in the order speed, length, hint of the length, ETA, hint of the ETA.
    // The length survives a bandwidth of zero because it depends on the size alone.
    EXPECT_EQ(Results(F), (TResults{"", "734,003,200 Bytes", "700 MB", "", ""}));
    W.Type(F.edtBandwidth, "8");
    W.Type(F.edtDataSize, ""); // an emptied field reads as 0
    EXPECT_EQ(F.edtDataSize.Value(), 0);
    EXPECT_EQ(Results(F), TResults{});
}

TEST(MainWindowResults, GroupsTheByteCountWithTheLocalesSeparator) {
    // The first separator is the decimal mark and the second groups the thousands. Swapping them
    // would give the default behaviour and hide what is tested here.
    TMainWindow W(TLocaleSeparators{",", "."});
    test::TCountingEstimatorForm& F = W.Form;
    EXPECT_EQ(F.edtDataSize.Text(), "0,00");
    W.Type(F.edtDataSize, "0,5");
    W.Choose(F.cbSizeUnit, "GB");
    W.Type(F.edtBandwidth, "1.5"); // a typed full stop separates decimals too
    EXPECT_EQ(F.edtBandwidth.Value(), 1.5L);
    EXPECT_EQ(F.edtContentLength.Text(), "536.870.912 Bytes");
    // Computed texts keep the full stop.
    EXPECT_EQ(F.edtContentLength.Hint(), "512 MB");
    // 1.5 Mbps are 196,608 bytes a second; 95 % of that is 186,777.6, and divided by 1024 it gives
    // 182.4. Had the typed full stop been read as a group mark, the bandwidth would have been 15.
    EXPECT_EQ(F.edtActualSpeed.Text(), "182.4 KB/s");
}

// A unit that puts the byte count out of range empties the results and
// says so; the inputs stay as they are.
TEST(MainWindowResults, RangeErrorEmptiesTheResultsAndSaysSo) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Type(F.edtBandwidth, "8");
    // The 8 is typed while the unit is still MB. With EB already chosen the field itself would
    // refuse it, and the recalculation's own range check would not be reached.
    W.Type(F.edtDataSize, "8");
    ASSERT_FALSE(F.edtContentLength.Text().empty());
    ASSERT_TRUE(W.Boxes.Messages.empty());

    // 8 EB are 2 to the power of 63, or 9,223,372,036,854,775,808 bytes, one more than a signed
    // 64-bit count can hold. 7 EB still fit, which is why 7 brings the results back at the end.
    W.Choose(F.cbSizeUnit, "EB");
    EXPECT_EQ(Results(F), TResults{});
    ASSERT_EQ(W.Boxes.Messages.size(), 1u);
    EXPECT_EQ(W.Boxes.Messages[0].Text, "Range error occurs. Please use smaller size value.");
    EXPECT_EQ(W.Boxes.Messages[0].Caption, "Zovorad");
    EXPECT_EQ(W.Boxes.Messages[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(F.edtDataSize.Text(), "8.00");
    EXPECT_EQ(TMainWindow::Unit(F.cbSizeUnit), "EB");

    // The next change computes again.
    W.Type(F.edtDataSize, "7");
    EXPECT_EQ(F.edtContentLength.Text(), "8,070,450,532,247,928,832 Bytes");
}

// A typed size out of range is refused with the message: the field keeps
// the last size in range, and its results.
TEST(MainWindowResults, ATypedSizeOutOfRangeIsRefusedAndSaysSo) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    // The unit is chosen first because the largest number the field takes depends on it: 7 under
    // EB, 8191 under PB.
    W.Choose(F.cbSizeUnit, "EB");
    W.Type(F.edtBandwidth, "8");
    W.Type(F.edtDataSize, "7");
    const TResults SevenExabytes = Results(F);
    // UserEdit is called directly because its answer matters: false says that the text was
    // refused. The field must then go on showing 7.00, and the results must be those saved just
    // before.
    EXPECT_FALSE(F.edtDataSize.UserEdit("8"));
    ASSERT_EQ(W.Boxes.Messages.size(), 1u);
    EXPECT_EQ(W.Boxes.Messages[0].Text, "Data size: at most 7 EB");
    EXPECT_EQ(F.edtDataSize.Text(), "7.00");
    EXPECT_EQ(Results(F), SevenExabytes);

    // 8192 PB is the same amount.
    W.Choose(F.cbSizeUnit, "PB");
    W.Type(F.edtDataSize, "8191");
    // 8191 PB are one PB, or 1,125,899,906,842,624 bytes, below the limit of 2 to the power of 63.
    // So 8191 and 8192 are the last number taken and the first one refused.
    EXPECT_EQ(F.edtContentLength.Text(), "9,222,246,136,947,933,184 Bytes");
    EXPECT_FALSE(F.edtDataSize.UserEdit("8192"));
    EXPECT_EQ(F.edtDataSize.Text(), "8191.00");
    // Messages pile up in the recorder, so the count of two includes the refusal under EB from the
    // first half of the test.
    EXPECT_EQ(W.Boxes.Messages.size(), 2u);
}

TEST(MainWindowResults, AnyOtherFailureEmptiesTheResultsAndPassesOn) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Type(F.edtDataSize, "700");
    W.Type(F.edtBandwidth, "8");
    ASSERT_FALSE(F.edtEstimatedTime.Text().empty());
    // The form measures the ETA text to decide whether it needs a hint. A failure at that point
    // comes after the numbers have been worked out, so it shows that a calculation broken off
    // midway leaves no partial or old results behind.
    W.Measure.Failure = "Font not available";
    EXPECT_THROW(F.btnEta.Click(), std::runtime_error);
    EXPECT_EQ(Results(F), TResults{});
    // Unlike a range error, this failure is not reported by the form itself. The exception leaves
    // Click, and it is up to the caller to show it.
    EXPECT_TRUE(W.Boxes.Messages.empty());

    // Through the event dispatch it reaches the default error box.
    DispatchEvent(W.Boxes, [&] { F.btnEta.Click(); });
    ASSERT_EQ(W.Boxes.Messages.size(), 1u);
    // The default error box closes the exception's text with a full stop, so "Font not available"
    // arrives as "Font not available.".
    EXPECT_EQ(W.Boxes.Messages[0].Text, "Font not available.");
}

// A width for the ETA field, in pixels, and whether the ETA is then too long for it and has to be
// repeated in the hint.
struct THintCase {
    int InnerWidth;
    bool Hinted;
};
void PrintTo(const THintCase& C, std::ostream* Os) {
    *Os << C.InnerWidth;
}

class MainWindowEtaHint : public testing::TestWithParam<THintCase> {};

// "11 minutes, 40 seconds" is 22 characters of 6 pixels: 132 pixels.
TEST_P(MainWindowEtaHint, CarriesTheWholeEtaOnlyWhenItDoesNotFit) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    // The width has to be in place before the last input is typed, because the recalculation which
    // that input sets off is the one that decides on the hint.
    W.Measure.InnerWidth = GetParam().InnerWidth;
    W.Type(F.edtNetworkEfficiency, "100");
    W.Type(F.edtBandwidth, "8");
    W.Type(F.edtDataSize, "700");
    // The widths in the table hold for this very text. If its wording changed, the hint check
    // below would compare against the wrong edge, so the test stops here first.
    ASSERT_EQ(F.edtEstimatedTime.Text(), "11 minutes, 40 seconds");
    EXPECT_EQ(F.edtEstimatedTime.Hint(), GetParam().Hinted ? "11 minutes, 40 seconds" : "");
}

// 131 and 132 lie on the two sides of the edge: a text exactly as wide as the field still fits,
// and one pixel less calls for the hint. 310 leaves plenty of room.
INSTANTIATE_TEST_SUITE_P(Widths, MainWindowEtaHint,
                         testing::Values(THintCase{131, true}, THintCase{132, false},
                                         THintCase{310, false}));

TEST(MainWindowResults, TheEtaButtonSwitchesTheFormatAndRecalculates) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Choose(F.cbSizeUnit, "GB");
    W.Type(F.edtDataSize, "1");
    W.Type(F.edtBandwidth, "1");
    W.ResetCounts();
    F.btnEta.Click();
    EXPECT_TRUE(F.btnEta.Pressed());
    EXPECT_EQ(F.edtEstimatedTime.Text(), "2 hours, 23 minutes, 43.16 seconds");
    F.btnEta.Click();
    EXPECT_FALSE(F.btnEta.Pressed());
    EXPECT_EQ(F.edtEstimatedTime.Text(), "2 hours, 23 minutes, 43 seconds");
    // Two clicks, two calculations: switching the format recalculates once and must not set off a
    // second round.
    EXPECT_EQ(W.Form.Calculations, 2);
}

// --- Summary line ---------------------------------------------------------------

struct TSummaryCase {
    const char* Name;
    TLocaleSeparators Locale;
    TInputs In;
    const char* Summary;
};
void PrintTo(const TSummaryCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class MainWindowSummary : public testing::TestWithParam<TSummaryCase> {};

TEST_P(MainWindowSummary, JoinsTheInputsAndResultsInOneLineWithFullStops) {
    const TSummaryCase& C = GetParam();
    TMainWindow W(C.Locale);
    EnterInputs(W, C.In);
    EXPECT_EQ(W.Form.SummaryText(), C.Summary);
}

// 4.7 GB at 100 Mbps and 95 %: 12.5 MB/s x 0.95 = 11.875 MB/s, shown as 11.88, and 4,812.8 MB at
// that speed take 405.29 seconds, which is 6 minutes, 45 seconds. Numbers appear with the decimals
// of their units and without group marks, as in "1000 B at 8000 bps". A size of zero gives no
// results and so an empty line, whereas an efficiency of zero still gives one that ends in
// "never".
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowSummary,
    testing::Values(
        TSummaryCase{"Dvd",
                     {".", ","},
                     "4.7",
                     "GB",
                     "100",
                     "Mbps",
                     "95",
                     false,
                     "4.70 GB at 100.000 Mbps, 95 % efficiency: 11.88 MB/s, 6 minutes, 45 seconds"},
        TSummaryCase{"ShortFormWithDecimals",
                     {".", ","},
                     "1",
                     "GB",
                     "1",
                     "Mbps",
                     "95",
                     true,
                     "1.00 GB at 1.000 Mbps, 95 % efficiency: 121.6 KB/s, 2 hours, 23 minutes, "
                     "43.16 seconds"},
        // The fields show "0,50" and "1,500"; the line keeps full stops.
        TSummaryCase{"CommaLocale",
                     {",", "."},
                     "0,5",
                     "GB",
                     "1,5",
                     "Mbps",
                     "95",
                     false,
                     "0.50 GB at 1.500 Mbps, 95 % efficiency: 182.4 KB/s, 47 minutes, 54 seconds"},
        TSummaryCase{"WholeUnits",
                     {".", ","},
                     "1000",
                     "B",
                     "8000",
                     "bps",
                     "100",
                     false,
                     "1000 B at 8000 bps, 100 % efficiency: 1000 B/s, 1 second"},
        TSummaryCase{"NoEfficiency",
                     {".", ","},
                     "700",
                     "MB",
                     "8",
                     "Mbps",
                     "0",
                     false,
                     "700.00 MB at 8.000 Mbps, 0 % efficiency: 0 B/s, never"},
        TSummaryCase{"NoResultNoLine", {".", ","}, "0", "MB", "8", "Mbps", "95", false, ""}),
    [](const testing::TestParamInfo<TSummaryCase>& Info) { return std::string(Info.param.Name); });

// --- Efficiency and units ---------------------------------------------------------------

TEST(MainWindowEfficiency, APercentButtonSetsItsNumberAndDisablesItself) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Type(F.edtDataSize, "700");
    W.Type(F.edtBandwidth, "8");
    // 95 comes last because its button is disabled in a new window and a click on it would do
    // nothing. By the time its turn comes, the clicks before it have enabled it again.
    for (TButton* Clicked : {&F.btn80, &F.btn50, &F.btn85, &F.btn90, &F.btn95}) {
        W.ResetCounts();
        Clicked->Click();
        // The button's Tag holds its percentage, so the tag, the field and the disabled button
        // have to agree.
        EXPECT_EQ(F.edtNetworkEfficiency.Value(), Clicked->Tag);
        for (TButton* B : {&F.btn50, &F.btn80, &F.btn85, &F.btn90, &F.btn95}) {
            EXPECT_EQ(B->Enabled(), B != Clicked) << B->Name << " after " << Clicked->Name;
        }
        // One event and one calculation per click: setting the number must not make the form
        // calculate again when it updates the buttons.
        EXPECT_EQ(W.ChangeEvents, std::vector<std::string>{"edtNetworkEfficiency"});
        EXPECT_EQ(F.Calculations, 1);
    }
    F.btn80.Click();
    EXPECT_EQ(F.edtActualSpeed.Text(), "819.2 KB/s");

    // Typed by hand it does the same; a disabled button does nothing.
    W.Type(F.edtNetworkEfficiency, "85");
    EXPECT_FALSE(F.btn85.Enabled());
    EXPECT_TRUE(F.btn80.Enabled());
    // The counters are cleared after 85 has been typed, so that a calculation found below could
    // only come from the click on the disabled button.
    W.ResetCounts();
    F.btn85.Click();
    EXPECT_EQ(F.Calculations, 0);

    // 150 typed becomes 100, which no button carries.
    W.Type(F.edtNetworkEfficiency, "150");
    // A number above the maximum is pulled down to 100 here, not refused with a message as a data
    // size out of range is.
    EXPECT_EQ(F.edtNetworkEfficiency.Text(), "100");
    for (TButton* B : {&F.btn50, &F.btn80, &F.btn85, &F.btn90, &F.btn95}) {
        EXPECT_TRUE(B->Enabled()) << B->Name;
    }
    EXPECT_EQ(F.edtActualSpeed.Text(), "1 MB/s");
}

// One row for a change of unit: which of the two lists it is chosen from, and the decimals and
// text its number field must then have.
struct TUnitDecimalsCase {
    bool Size; // the size list, else the bandwidth list
    const char* Unit;
    int Decimals;
    const char* Shown; // the field's text after the change
};
void PrintTo(const TUnitDecimalsCase& C, std::ostream* Os) {
    *Os << C.Unit;
}

class MainWindowUnitDecimals : public testing::TestWithParam<TUnitDecimalsCase> {};

// The field holds 1.5 (size) or 1.555 (bandwidth) before the unit changes.
TEST_P(MainWindowUnitDecimals, TheChosenUnitSetsTheFieldsDecimals) {
    const TUnitDecimalsCase& C = GetParam();
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    TNumericField& Field = C.Size ? F.edtDataSize : F.edtBandwidth;
    W.Type(Field, C.Size ? "1.5" : "1.555");
    // Typing the number raises events of its own. They are cleared here, because the check at the
    // end reads the number of change events to tell whether the unit rounded the value.
    W.ResetCounts();
    W.Choose(C.Size ? F.cbSizeUnit : F.cbBandwidthUnit, C.Unit);
    EXPECT_EQ(Field.Decimals(), C.Decimals);
    EXPECT_EQ(Field.Text(), C.Shown);
    // Always one recalculation; one more when the rounding changed the value.
    const bool Rounded = W.ChangeEvents.size() == 1;
    // From 1.5 to B the value becomes 2: that raises one change event and, with the unit's own
    // recalculation, makes two. From 1.5 to KB the text reads 1.50 and the value stays, so there
    // is no event and one recalculation.
    EXPECT_EQ(F.Calculations, Rounded ? 2 : 1);
}

// Halves round up, 1.5 to 2 and 1.555 to 1.56. Bytes and bps take no decimals, Kbps takes two, and
// Gbps and Tbps take three, so 1.555 survives there.
INSTANTIATE_TEST_SUITE_P(Cases, MainWindowUnitDecimals,
                         testing::Values(TUnitDecimalsCase{true, "B", 0, "2"},
                                         TUnitDecimalsCase{true, "KB", 2, "1.50"},
                                         TUnitDecimalsCase{true, "EB", 2, "1.50"},
                                         TUnitDecimalsCase{false, "bps", 0, "2"},
                                         TUnitDecimalsCase{false, "Kbps", 2, "1.56"},
                                         TUnitDecimalsCase{false, "Gbps", 3, "1.555"},
                                         TUnitDecimalsCase{false, "Tbps", 3, "1.555"}));

// Going through the unit list and back shows the number that was typed
// again, each unit with its own decimals, while every unit on the way
// computes with the number as it shows it.
TEST(MainWindowUnits, BrowsingTheUnitListKeepsTheTypedNumber) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    // 1.125 needs all three decimals of Mbps. It reads 1 under bps and 1.13 under Kbps, so its
    // return under Mbps shows that the typed number was kept and not one of the rounded ones.
    W.Type(F.edtBandwidth, "1.125");
    W.Type(F.edtDataSize, "1.5");
    W.Choose(F.cbSizeUnit, "B");
    EXPECT_EQ(F.edtDataSize.Text(), "2");
    EXPECT_EQ(F.edtContentLength.Text(), "2 Bytes");
    W.Choose(F.cbSizeUnit, "MB");
    EXPECT_EQ(F.edtDataSize.Text(), "1.50");
    EXPECT_EQ(F.edtContentLength.Text(), "1,572,864 Bytes");

    W.Choose(F.cbBandwidthUnit, "bps");
    EXPECT_EQ(F.edtBandwidth.Text(), "1");
    // The calculation uses the 1 that is shown: 1 x 0.95 / 8 = 0.11875, shown as 0.12. The 1.125
    // kept in the background would have given 0.13.
    EXPECT_EQ(F.edtActualSpeed.Text(), "0.12 B/s"); // 1 bps at 95 %
    W.Choose(F.cbBandwidthUnit, "Kbps");
    EXPECT_EQ(F.edtBandwidth.Text(), "1.13");
    W.Choose(F.cbBandwidthUnit, "Mbps");
    EXPECT_EQ(F.edtBandwidth.Text(), "1.125");

    // A number typed with the other unit is the one kept from then on.
    W.Choose(F.cbSizeUnit, "B");
    // Typing replaces the number kept so far. If the old 1.5 were still remembered, choosing KB
    // would bring back 1.50 instead of 3.00.
    W.Type(F.edtDataSize, "3");
    W.Choose(F.cbSizeUnit, "KB");
    EXPECT_EQ(F.edtDataSize.Text(), "3.00");
    EXPECT_EQ(F.edtContentLength.Text(), "3,072 Bytes");
    EXPECT_TRUE(W.Boxes.Messages.empty());
}

// A field that takes whole numbers is a count: a typed decimal point is
// refused, so its digits never join the number, and a pasted fraction is
// rounded and shown so: 1.5 B is 2 bytes, 5.5 % is 6 %.
TEST(MainWindowUnits, AFractionInAWholeNumberFieldIsRefusedOrRounded) {
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Choose(F.cbSizeUnit, "B");
    W.Type(F.edtBandwidth, "8");
    // Even the unfinished "1." is refused. Had the mark merely been dropped, the next key would
    // have turned 1.5 into 15.
    EXPECT_FALSE(F.edtDataSize.UserEdit("1."));
    EXPECT_FALSE(F.edtDataSize.UserEdit("1.5"));
    EXPECT_TRUE(F.edtDataSize.UserPaste("", "1.5", ""));
    EXPECT_EQ(F.edtDataSize.Text(), "2");
    EXPECT_EQ(F.edtContentLength.Text(), "2 Bytes");
    EXPECT_FALSE(F.edtNetworkEfficiency.UserEdit("5.5"));
    EXPECT_TRUE(F.edtNetworkEfficiency.UserPaste("", "5.5", ""));
    EXPECT_EQ(F.edtNetworkEfficiency.Text(), "6");
    EXPECT_EQ(F.edtNetworkEfficiency.AsInteger(), 6);
    // 8 Mbps at 6 %: 62914.56 B/s
    EXPECT_EQ(F.edtActualSpeed.Text(), "61.44 KB/s");
    // Whether a fraction is taken depends on the unit in force and not on the field: under KB the
    // same "1.5" is accepted as typed and means 1.5 x 1024 = 1,536 bytes.
    W.Choose(F.cbSizeUnit, "KB");
    EXPECT_TRUE(F.edtDataSize.UserEdit("1.5"));
    EXPECT_EQ(F.edtContentLength.Text(), "1,536 Bytes");
}

// --- Clear, Help, About -------------------------------------------------------------------

TEST(MainWindowClear, AtTheDefaultsChangesNothingAndRaisesNoEvents) {
    TMainWindow W;
    const std::string Before = Snapshot(W.Form);
    W.ResetCounts();
    W.Form.btnClear.Click();
    EXPECT_EQ(Snapshot(W.Form), Before);
    EXPECT_TRUE(W.ChangeEvents.empty());
    // When the fields already hold their defaults, Clear must not calculate at all, not even once
    // to the same result.
    EXPECT_EQ(W.Form.Calculations, 0);
}

TEST(MainWindowClear, RestoresTheStartUpStateButKeepsTheOptionsAndEtaFormat) {
    // A window nobody has touched serves as the reference, so the start-up values need not be
    // listed here a second time.
    TMainWindow Fresh;
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    F.miUseTheSameMultiple.Click();   // off
    F.miSetMaximumEfficiency.Click(); // off
    W.Choose(F.cbSizeUnit, "B");
    W.Type(F.edtDataSize, "123456");
    W.Choose(F.cbTransferUnit, "MB/s");
    W.Type(F.edtTransferSpeed, "0.1");
    W.Choose(F.cbTransferUnit, "B/s");
    W.Type(F.edtTransferSpeed, "200"); // converted to 1.5625 Kbps
    W.Type(F.edtNetworkEfficiency, "80");
    F.btnEta.Click();
    // 200 B/s are 1,600 bits a second, and divided by 1024 that is 1.5625 Kbps. The four decimals
    // are more than the unit normally shows, so this also checks that Clear resets the decimals of
    // the field and not just its value.
    ASSERT_EQ(F.edtBandwidth.Text(), "1.5625");
    ASSERT_FALSE(F.edtEstimatedTime.Text().empty());

    W.ResetCounts();
    F.btnClear.Click();
    // One event for each number field that changes, in this order. An extra one would mean that
    // clearing one field had set off a conversion into another.
    EXPECT_EQ(W.ChangeEvents, (std::vector<std::string>{"edtDataSize", "edtTransferSpeed",
                                                        "edtBandwidth", "edtNetworkEfficiency"}));
    // Back to the start-up state, decimals included; only the options and the
    // ETA button keep what the user set.
    F.miUseTheSameMultiple.SetChecked(true);
    // Clear leaves these settings as the user had them, so they are put back by hand before
    // comparing. Otherwise the snapshots would differ in exactly the things that are meant to
    // stay.
    F.miSetMaximumEfficiency.SetChecked(true);
    EXPECT_TRUE(F.btnEta.Pressed());
    F.btnEta.SetPressed(false);
    EXPECT_EQ(Snapshot(F), Snapshot(Fresh.Form));
}

TEST(MainWindowBoxes, HelpAndAboutShowTheirTexts) {
    TMainWindow W;
    W.Form.btnHelp.Click();
    W.Form.btnAbout.Click();
    // The units are switched between the two clicks on Help, so the first and third message must
    // differ: the text is put together when the button is clicked. The second message is About.
    W.Form.chkDecimalUnits.UserClick();
    W.Form.btnHelp.Click();
    ASSERT_EQ(W.Boxes.Messages.size(), 3u);

    // This reference points into the recorder's list, so no further message may be raised in this
    // window while it is in use. The check of the other locale below uses a window of its own.
    const auto& Help = W.Boxes.Messages[0];
    EXPECT_EQ(Help.Caption, "Help");
    EXPECT_EQ(Help.Icon, TMsgIcon::Information);
    EXPECT_TRUE(Help.ButtonCaption.empty()); // a plain message box
    // Paragraphs with one empty line between them, every line break CR LF.
    EXPECT_EQ(Help.Text.find("\r\n\r\n\r\n"), std::string::npos);
    for (std::size_t I = 0; I < Help.Text.size(); ++I) {
        if (Help.Text[I] == '\n') {
            // The test for I > 0 comes first so that a line feed at the very start is reported and
            // the text is not read before its beginning. The assertion ends the test at the first
            // bare line break.
            ASSERT_TRUE(I > 0 && Help.Text[I - 1] == '\r') << "a bare line break at " << I;
        }
    }
    // Every feature is named as the window names it.
    for (const char* Feature :
         {"local file", "remote file", "volume", "directory", "mask", "\";\"", "preset",
          "network card", "Network efficiency", "Protocol overhead...", "Time to speed...",
          "Measure download speed...", "ETA:", "finishes", "Files", "Round trip", "Measure...",
          "Moved as", "round trips per file", "time per file", "framing bytes per file",
          "set-up time", "slow start", "Decimal units", "Copy summary"}) {
        EXPECT_NE(Help.Text.find(Feature), std::string::npos) << Feature;
    }
    // Plain English: the old broken sentences are gone.
    EXPECT_EQ(Help.Text.find("help estimate how long will"), std::string::npos);
    EXPECT_EQ(Help.Text.find("Please note, that"), std::string::npos);
    // The units paragraph names the multiples in force.
    EXPECT_NE(Help.Text.find("Binary units are on: 1 KB is 1024 bytes"), std::string::npos);
    EXPECT_NE(W.Boxes.Messages[2].Text.find("Decimal units are on: 1 KB is 1000 bytes"),
              std::string::npos);
    EXPECT_EQ(W.Boxes.Messages[2].Text.find("Binary units are on"), std::string::npos);
    // It says which mark is the decimal one, in the window's locale.
    EXPECT_NE(Help.Text.find("\".\" is the decimal mark, and \",\" before three digits groups "
                             "them: 10,000 is ten thousand"),
              std::string::npos);
    // The locale is given when the window is created, so checking the other decimal mark takes a
    // second window with its own message list.
    TMainWindow German({",", "."});
    German.Form.btnHelp.Click();
    ASSERT_EQ(German.Boxes.Messages.size(), 1u);
    EXPECT_NE(German.Boxes.Messages[0].Text.find("\",\" is the decimal mark, and \".\" before "
                                                 "three digits groups them: 10.000"),
              std::string::npos);

    const auto& About = W.Boxes.Messages[1];
    EXPECT_EQ(About.Caption, "About");
    EXPECT_EQ(About.ButtonCaption, "&OK");
    EXPECT_EQ(About.Text, "Zovorad\r\nVersion 1.2\r\n\r\nCopyright (C) Dazuvi\r\nAll rights "
                          "reserved.\r\n\r\nhttps://www.dazuvi.com");
}

// --- Shared steps of the source commands ----------------------------------------------

struct TSizeInBytesCase {
    const char* Name;
    Extended Count;
    const char* Shown;
    TResults Expected;
    int Calculations;
};
void PrintTo(const TSizeInBytesCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class MainWindowSetSizeInBytes : public testing::TestWithParam<TSizeInBytesCase> {};

// 8 Mbps at 100 %, 1.5 GB typed before the command.
TEST_P(MainWindowSetSizeInBytes, PutsTheCountInBytes) {
    const TSizeInBytesCase& C = GetParam();
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    F.miConvertAutomatically.Click(); // off, to see that nothing touches it
    W.Type(F.edtNetworkEfficiency, "100");
    W.Type(F.edtBandwidth, "8");
    W.Choose(F.cbSizeUnit, "GB");
    W.Type(F.edtDataSize, "1.5");
    W.Type(F.edtTransferSpeed, "3");
    const std::string TransferBefore = F.edtTransferSpeed.Text();
    W.ResetCounts();

    // This stands in for a source command delivering its size. It must switch the unit to B as
    // well; with GB left in place, the count would be taken as gigabytes.
    F.SetSizeInBytes(C.Count);
    EXPECT_EQ(TMainWindow::Unit(F.cbSizeUnit), "B");
    EXPECT_EQ(F.edtDataSize.Decimals(), 0);
    EXPECT_EQ(F.edtDataSize.Text(), C.Shown);
    EXPECT_EQ(Results(F), C.Expected);
    EXPECT_EQ(F.Calculations, C.Calculations);
    // A single event shows that the 1.5 typed under GB is not first rounded to 2 when the unit
    // becomes B: the field goes straight to the new count. The two calculations come from the
    // change of unit and the change of number.
    EXPECT_EQ(W.ChangeEvents, std::vector<std::string>{"edtDataSize"});
    EXPECT_TRUE(W.Boxes.Messages.empty());
    // The other inputs and the options stay.
    EXPECT_EQ(F.edtTransferSpeed.Text(), TransferBefore);
    EXPECT_EQ(F.edtBandwidth.Text(), "8.000");
    EXPECT_FALSE(F.miConvertAutomatically.Checked());
}

// A count of -1 is treated as zero and leaves no results. 5,368,709,121 is 5 GB and one byte,
// beyond 32 bits, and takes 5,120 seconds. The count of eighteen digits cannot be held exactly by
// a double, so any step through one would show in its last digits; its ETA is also too long for
// the field and is therefore repeated in the hint.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowSetSizeInBytes,
    testing::Values(
        TSizeInBytesCase{"Cd",
                         734003200,
                         "734003200",
                         {"1 MB/s", "734,003,200 Bytes", "700 MB", "11 minutes, 40 seconds", ""},
                         2},
        TSizeInBytesCase{
            "OverFourGibibytes",
            5368709121.0L,
            "5368709121",
            {"1 MB/s", "5,368,709,121 Bytes", "5 GB", "1 hour, 25 minutes, 20 seconds", ""},
            2},
        TSizeInBytesCase{"Empty", 0, "0", {}, 2},
        TSizeInBytesCase{"NoLengthAnnounced", -1, "0", {}, 2},
        // more than 15 significant digits: shown and used to the last one
        TSizeInBytesCase{"EighteenDigits",
                         123456789012345678.0L,
                         "123456789012345678",
                         {"1 MB/s", "123,456,789,012,345,678 Bytes", "109.65 PB",
                          "3733 years, 5 months, 1 week, 1 day, 8 hours, 14 minutes, 27 seconds",
                          "3733 years, 5 months, 1 week, 1 day, 8 hours, 14 minutes, 27 seconds"},
                         2}),
    [](const testing::TestParamInfo<TSizeInBytesCase>& Info) {
        return std::string(Info.param.Name);
    });

TEST(MainWindowSetSizeInBytes, TheSameCountAgainRecalculatesOnce) {
    TMainWindow W;
    W.Form.SetSizeInBytes(1000);
    W.ResetCounts();
    W.Form.SetSizeInBytes(1000);
    EXPECT_TRUE(W.ChangeEvents.empty());
    // Neither the unit nor the number changes the second time, so no event is raised. One
    // calculation still takes place, against two when the number is new.
    EXPECT_EQ(W.Form.Calculations, 1);
}

// One row for a bandwidth handed over by a command: the preset's name, number and unit, followed
// by what the window must show for it.
struct TPresetCase {
    const char* Name;
    TBandwidthPreset Preset;
    const char* Shown;
    const char* Unit;
    const char* Speed; // actual speed at 100 %
    int Calculations;
};
void PrintTo(const TPresetCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class MainWindowApplyBandwidthPreset : public testing::TestWithParam<TPresetCase> {};

// 700 MB at 8 Mbps and 100 % before the command.
TEST_P(MainWindowApplyBandwidthPreset, PutsValueAndUnitWithTheUnitsDecimals) {
    const TPresetCase& C = GetParam();
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    W.Type(F.edtDataSize, "700");
    W.Type(F.edtBandwidth, "8");
    W.Type(F.edtNetworkEfficiency, "100");
    W.Choose(F.cbTransferUnit, "MB/s");
    F.miConvertAutomatically.Click(); // off, so that the speed stays apart
    W.Type(F.edtTransferSpeed, "1.5");
    const std::string Before = Snapshot(F);
    W.ResetCounts();

    F.ApplyBandwidthPreset(C.Preset);
    EXPECT_EQ(F.edtBandwidth.Text(), C.Shown);
    EXPECT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), C.Unit);
    EXPECT_EQ(F.edtActualSpeed.Text(), C.Speed);
    // An empty speed marks the case without a link. A bandwidth of zero leaves no speed and no
    // time, but the size in bytes stays because it does not need one.
    if (std::string(C.Speed).empty()) {
        EXPECT_EQ(Results(F), (TResults{"", "734,003,200 Bytes", "700 MB", "", ""}));
    }
    EXPECT_EQ(F.Calculations, C.Calculations);
    EXPECT_TRUE(W.Boxes.Messages.empty());
    // The transfer speed, the efficiency and the options stay.
    EXPECT_EQ(F.edtTransferSpeed.Text(), "1.500");
    EXPECT_EQ(F.edtNetworkEfficiency.Text(), "100");
    EXPECT_FALSE(F.miConvertAutomatically.Checked());
    EXPECT_TRUE(F.miUseTheSameMultiple.Checked());
}

// The number comes from steps of 1000, but the window calculates in steps of 1024: 10,000,000 bits
// become 10 Mbps, which count as 10 x 131,072 bytes a second, or 1.25 MB/s. In the same way 1 Gbps
// gives 128 MB/s. 0.11 Kbps are 112.64 bits, so 14.08 bytes a second. A speed of zero falls back
// to bps with no decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowApplyBandwidthPreset,
    testing::Values(
        // network cards report in steps of 1000
        TPresetCase{"Card10M", MakeBandwidth(0, 1e7L), "10.000", "Mbps", "1.25 MB/s", 2},
        TPresetCase{"Card100M", MakeBandwidth(0, 1e8L), "100.000", "Mbps", "12.5 MB/s", 2},
        TPresetCase{"Card1G", MakeBandwidth(0, 1e9L), "1.000", "Gbps", "128 MB/s", 2},
        TPresetCase{"CardWithoutLink", MakeBandwidth(0, 0), "0", "bps", "", 2},
        TPresetCase{"E1", {"E1", 2.048L, buMbps}, "2.048", "Mbps", "262.14 KB/s", 2},
        TPresetCase{"Modem", {"110 baud modem", 0.11L, buKbps}, "0.11", "Kbps", "14.08 B/s", 2}),
    [](const testing::TestParamInfo<TPresetCase>& Info) { return std::string(Info.param.Name); });

// --- Whatever is typed ------------------------------------------------------------------

TEST(MainWindowInput, NothingTypedRaisesAnErrorExceptTheRangeMessage) {
    // clang-format off
    const std::vector<std::string> Texts = {
        "", "0", "1", "-1", "-", ".", "0.5", "1e", "1e3", "1e-3", "8", "100", "150", "7e18",
        "9e18", "1e19", "99999999999999999999", "1e4000", "1e4932", "1e-4000", "0.001", "abc",
        "1,5"};
    // clang-format on
    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
    TNumericField* Fields[] = {&F.edtDataSize, &F.edtTransferSpeed, &F.edtBandwidth,
                               &F.edtNetworkEfficiency};
    TComboBox* Lists[] = {&F.cbSizeUnit, &F.cbTransferUnit, &F.cbBandwidthUnit};
    TMenuItem* Options[] = {&F.miConvertAutomatically, &F.miUseTheSameMultiple,
                            &F.miSetMaximumEfficiency};
    // A fixed seed makes each run take the same steps, so a failure can be repeated. The window is
    // kept for all the steps, which lets odd states build up from one action to the next.
    std::mt19937 Random(20240611);
    // The remainder is used instead of a standard distribution because the output of mt19937 is
    // fixed by the standard while that of the distributions is not. The small bias does not matter
    // here. N must not be zero.
    auto Pick = [&](std::size_t N) { return static_cast<std::size_t>(Random() % N); };
    for (int Step = 0; Step < 3000; ++Step) {
        std::string Action;
        EXPECT_NO_THROW({
            switch (Pick(5)) {
            case 0:
            // Two of the five numbers lead here, so typing comes up twice as often as any other
            // kind of action.
            case 1: {
                TNumericField* Field = Fields[Pick(4)];
                const std::string& Text = Texts[Pick(Texts.size())];
                Action = Field->Name + " <- " + Text;
                // Whether the text is taken is of no interest here, since refusing it is a valid
                // answer. What counts is that nothing is thrown and that the checks after the step
                // still hold.
                Field->UserEdit(Text);
                // About one edit in three is followed by leaving the field. The others leave an
                // unfinished text such as "1e" or "-" in place while the next actions run.
                if (Pick(3) == 0) {
                    Field->UserFinishEdit();
                }
                break;
            }
            case 2: {
                TComboBox* List = Lists[Pick(3)];
                List->UserSelect(static_cast<int>(Pick(List->Items().size())));
                Action = List->Name;
                break;
            }
            case 3:
                Options[Pick(3)]->Click();
                Action = "option";
                break;
            default:
                F.btnEta.Click();
                if (F.miConvertToBandwidth.Enabled()) {
                    F.miConvertToBandwidth.Click();
                }
                Action = "eta/convert";
                break;
            }
        }) << Action;
        // Two messages are allowed: the range error of a calculation and the refusal of a data
        // size that is too large. The second is compared by its beginning, because the limit and
        // unit after it change with the unit chosen.
        for (const auto& Message : W.Boxes.Messages) {
            EXPECT_TRUE(Message.Text == TEstimatorForm::RangeErrorText ||
                        Message.Text.rfind("Data size: at most ", 0) == 0)
                << Action << ": " << Message.Text;
        }
        // Emptied after each step, so that a message is reported together with the action that
        // caused it.
        W.Boxes.Messages.clear();
        // The times are all there or all empty, and the size in bytes is
        // there with them.
        const TResults R = Results(F);
        // This holds in one direction: a speed requires a length, but a length may stand alone, as
        // it does when the bandwidth is zero. Speed and ETA, checked next, come and go together.
        EXPECT_TRUE(R.Speed.empty() || !R.Length.empty()) << Action;
        EXPECT_EQ(R.Speed.empty(), R.Eta.empty()) << Action;
        // Every field reads as a number within its limits.
        for (TNumericField* Field : Fields) {
            // Texts such as "1e4000" could turn into infinity, which would pass the check for not
            // being negative, so finiteness is checked separately.
            EXPECT_TRUE(std::isfinite(Field->Value())) << Field->Name;
            EXPECT_GE(Field->Value(), 0) << Field->Name;
        }
        EXPECT_LE(F.edtNetworkEfficiency.Value(), 100);
        // Stops at the first step that fails. Later steps would start from the damaged state and
        // bury the action that caused it under further failures.
        if (testing::Test::HasFailure()) {
            break;
        }
    }
}

} // namespace
} // namespace zovorad
