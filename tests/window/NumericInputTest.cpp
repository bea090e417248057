// What the estimator window makes of the numbers the user types and pastes,
// and of byte counts too long for the fields and the Length box.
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

// --- Pasting -----------------------------------------------------------------

struct TWindowPasteCase {
    const char* Name;
    const char* Field; // the field pasted into, its whole text replaced
    const char* Pasted;
    const char* Text; // of that field afterwards
    const char* Unit; // of its list afterwards
    const char* Bandwidth;
    const char* BandwidthUnit;
    const char* Length;
};
void PrintTo(const TWindowPasteCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class MainWindowPaste : public testing::TestWithParam<TWindowPasteCase> {};

// 700 MB over 8 Mbps before the paste; the converter works as it starts.
TEST_P(MainWindowPaste, TakesTheNumberAndTheUnitThatItNames) {
    const TWindowPasteCase& C = GetParam();
    TMainWindow W;
    TEstimatorForm& F = W.Form;
    W.Type(F.edtDataSize, "700");
    W.Type(F.edtBandwidth, "8");
    auto* Field = dynamic_cast<TNumericField*>(F.FindControl(C.Field));
    ASSERT_NE(Field, nullptr);
    EXPECT_TRUE(Field->UserPaste("", C.Pasted, ""));
    EXPECT_EQ(Field->Text(), C.Text);
    EXPECT_EQ(TMainWindow::Unit(*Field->UnitList), C.Unit);
    EXPECT_EQ(F.edtBandwidth.Text(), C.Bandwidth);
    EXPECT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), C.BandwidthUnit);
    EXPECT_EQ(F.edtContentLength.Text(), C.Length);
    // The new unit with the old number (700 EB) is never computed.
    EXPECT_TRUE(W.Boxes.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowPaste,
    testing::Values(TWindowPasteCase{"Blanks", "edtDataSize", "  42 \n", "42", "MB", "8.000",
                                     "Mbps", "44,040,192 Bytes"},
                    TWindowPasteCase{"Grouped", "edtDataSize", "1,234.5", "1234.5", "MB", "8.000",
                                     "Mbps", "1,294,467,072 Bytes"},
                    TWindowPasteCase{"ManyDecimals", "edtDataSize", "3.14159", "3.14", "MB",
                                     "8.000", "Mbps", "3,292,529 Bytes"},
                    TWindowPasteCase{"Gigabytes", "edtDataSize", "1.5 GB", "1.5", "GB", "8.000",
                                     "Mbps", "1,610,612,736 Bytes"},
                    TWindowPasteCase{"Exabyte", "edtDataSize", "1 eb", "1", "EB", "8.000", "Mbps",
                                     "1,152,921,504,606,846,976 Bytes"},
                    TWindowPasteCase{"Bandwidth", "edtBandwidth", "2,5 mbps", "2.5", "Mbps", "2.5",
                                     "Mbps", "734,003,200 Bytes"},
                    // the converter follows a pasted speed in its unit
                    TWindowPasteCase{"TransferSpeed", "edtTransferSpeed", "10 KB/s", "10", "KB/s",
                                     "80.00", "Kbps", "734,003,200 Bytes"}),
    [](const testing::TestParamInfo<TWindowPasteCase>& Info) {
        return std::string(Info.param.Name);
    });

TEST(MainWindowPaste, TextWithoutANumberOrWithAnotherListsUnitChangesNothing) {
    TMainWindow W;
    TEstimatorForm& F = W.Form;
    W.Type(F.edtDataSize, "700");
    W.Type(F.edtBandwidth, "8");
    const std::string Before = Snapshot(F);
    for (const char* Pasted : {"abc", "GB", "1.5 Mbps", "1.5 GiB", ""}) {
        EXPECT_FALSE(F.edtDataSize.UserPaste("", Pasted, "")) << Pasted;
    }
    EXPECT_FALSE(F.edtBandwidth.UserPaste("", "1.5 GB", ""));
    EXPECT_EQ(Snapshot(F), Before);
    // A word that names no unit is refused with a message; no number, silently.
    ASSERT_EQ(W.Boxes.Messages.size(), 3u);
    EXPECT_EQ(W.Boxes.Messages[0].Text,
              "Data size: \"Mbps\" is no unit of this field (B, KB, MB, GB, TB, PB, EB)");
    EXPECT_EQ(W.Boxes.Messages[2].Text.rfind("Bandwidth: \"GB\" is no unit of this field (", 0),
              0u);
}

// --- The decimal mark ------------------------------------------------------------

// A comma typed where the locale's decimal separator is a full stop
// separates the decimals; it never glues the digits together.
TEST(MainWindowInput, ACommaSeparatesDecimalsInEveryLocale) {
    for (const TLocaleSeparators& Locale :
         {TLocaleSeparators{".", ","}, TLocaleSeparators{",", "."}}) {
        TMainWindow W(Locale);
        TEstimatorForm& F = W.Form;
        for (const char* Typed : {"1,5", "1.5"}) {
            W.Type(F.edtDataSize, Typed);
            EXPECT_EQ(F.edtDataSize.Value(), 1.5L) << Typed;
            EXPECT_EQ(F.edtDataSize.Text(), "1" + Locale.Decimal + "50") << Typed;
        }
        W.Type(F.edtBandwidth, "8");
        EXPECT_EQ(F.edtContentLength.Text(),
                  "1" + Locale.Thousands + "572" + Locale.Thousands + "864 Bytes");
    }
}

// --- Byte counts out of range ------------------------------------------------------

// A byte count of 2^63 or more is refused as it is typed or pasted: one
// message, and the field keeps the last number that was in range.
TEST(MainWindowInput, ASizeOutOfRangeIsRefusedWithOneMessage) {
    TMainWindow W;
    TEstimatorForm& F = W.Form;
    W.Choose(F.cbSizeUnit, "B");
    W.Type(F.edtBandwidth, "8");
    const std::string Nines = "9999999999999999999";
    for (std::size_t Length = 1; Length <= Nines.size(); ++Length) {
        F.edtDataSize.UserEdit(Nines.substr(0, Length));
    }
    F.edtDataSize.UserFinishEdit();
    ASSERT_EQ(W.Boxes.Messages.size(), 1u);
    EXPECT_EQ(W.Boxes.Messages[0].Text, "Data size: at most 9,223,372,036,854,775,807 B");
    EXPECT_EQ(F.edtDataSize.Text(), "999999999999999999");
    EXPECT_EQ(F.edtContentLength.Text(), "999,999,999,999,999,999 Bytes");

    EXPECT_FALSE(F.edtDataSize.UserPaste("", "9223372036854775808", ""));
    EXPECT_EQ(W.Boxes.Messages.size(), 2u);
    EXPECT_EQ(F.edtDataSize.Text(), "999999999999999999");

    // The largest count is taken, to its last digit.
    EXPECT_TRUE(F.edtDataSize.UserPaste("", "9223372036854775807", ""));
    F.edtDataSize.UserFinishEdit();
    EXPECT_EQ(F.edtDataSize.Text(), "9223372036854775807");
    EXPECT_EQ(F.edtContentLength.Text(), "9,223,372,036,854,775,807 Bytes");
    EXPECT_EQ(W.Boxes.Messages.size(), 2u);

    // In exabytes, 8 is out of range and 7.99 is not.
    W.Choose(F.cbSizeUnit, "EB");
    W.Boxes.Messages.clear();
    W.Type(F.edtDataSize, "7.99");
    EXPECT_FALSE(F.edtDataSize.UserEdit("8"));
    EXPECT_EQ(F.edtDataSize.Text(), "7.99");
    EXPECT_EQ(W.Boxes.Messages.size(), 1u);
}

// --- Long numbers ------------------------------------------------------------------

TEST(MainWindowInput, NoFieldShowsANumberInExponentNotation) {
    TMainWindow W;
    TEstimatorForm& F = W.Form;
    W.Choose(F.cbTransferUnit, "TB/s");
    W.Type(F.edtTransferSpeed, "99999999999999999999");
    EXPECT_EQ(F.edtTransferSpeed.Text(), "100000000000000000000.000");
    EXPECT_EQ(F.edtBandwidth.Text(), "800000000000000000000.000");
    EXPECT_EQ(TMainWindow::Unit(F.cbBandwidthUnit), "Tbps");
}

// A byte count wider than the Length box is written whole in its hint,
// before the short size.
TEST(MainWindowResults, ALengthWiderThanItsBoxIsWholeInTheHint) {
    TMainWindow W;
    TEstimatorForm& F = W.Form;
    W.Measure.LengthInnerWidth = 120; // 20 characters of 6 pixels
    W.Type(F.edtBandwidth, "8");
    W.Type(F.edtDataSize, "700");
    EXPECT_EQ(F.edtContentLength.Text(), "734,003,200 Bytes");
    EXPECT_EQ(F.edtContentLength.Hint(), "700 MB");
    W.Choose(F.cbSizeUnit, "EB");
    W.Type(F.edtDataSize, "7");
    EXPECT_EQ(F.edtContentLength.Text(), "8,070,450,532,247,928,832 Bytes");
    EXPECT_EQ(F.edtContentLength.Hint(), "8,070,450,532,247,928,832 Bytes\n7 EB");
    W.Measure.LengthInnerWidth = 31 * 6;
    W.Type(F.edtDataSize, "6");
    EXPECT_EQ(F.edtContentLength.Hint(), "6 EB");
}

} // namespace
} // namespace zovorad
