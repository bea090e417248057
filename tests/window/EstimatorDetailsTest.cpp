// The details part of the estimator window: opening it, the ways and their
// numbers, the Custom switch, the files from the sources, the parts of the
// time in the ETA's hint, bad input and the choices kept between runs.
#include "forms/WorkRunner.h"
#include "sizesources/DirectoryDlg.h"
#include "sizesources/SizeSources.h"
#include "sizesources/VolumesDlg.h"
#include "tests/sizesources/RemoteFakes.h"
#include "tests/sizesources/SizeSourceFakes.h"
#include "tests/window/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zovorad {
namespace {

using test::TMainWindow;
using test::UserClick;

// The six numbers of the way as the fields show them.
std::vector<std::string> WayNumbers(const TEstimatorForm& F) {
    return {F.Details.edtRoundTripsPerFile.Text(), F.Details.edtPerFileTime.Text(), F.Details.edtFramingBytes.Text(),
            F.Details.edtSetupTime.Text(),         F.Details.edtSetupRoundTrips.Text(), F.Details.edtWorkPerByte.Text()};
}

// The part of the ETA's hint before its first line break: the parts of the
// time when they are shown.
std::string FirstHintLine(const TEstimatorForm& F) {
    const std::string& Hint = F.edtEstimatedTime.Hint();
    return Hint.substr(0, Hint.find('\n'));
}

class DetailsTest : public testing::Test {
protected:
    // Decimal units at 100 %: a bandwidth of B Mbps carries B / 8 million
    // bytes a second.
    void Estimate(const std::string& Bytes, const std::string& Mbps) {
        F.chkDecimalUnits.UserClick();
        W.Type(F.edtNetworkEfficiency, "100");
        W.Choose(F.cbSizeUnit, "B");
        W.Type(F.edtDataSize, Bytes);
        W.Type(F.edtBandwidth, Mbps);
    }
    void OpenDetails() {
        UserClick(W.Boxes, F.btnDetails);
        ASSERT_TRUE(F.btnDetails.Pressed());
    }

    TMainWindow W;
    test::TCountingEstimatorForm& F = W.Form;
};

TEST_F(DetailsTest, StartsClosedWithOneFileNoRoundTripAndDataOnly) {
    EXPECT_FALSE(F.btnDetails.Pressed());
    EXPECT_FALSE(F.Details.pnlDetails.Visible());
    EXPECT_EQ(F.btnDetails.Caption, "Deta&ils");
    EXPECT_EQ(F.ClientHeight, 244);
    EXPECT_EQ(F.Details.edtFiles.Text(), "1");
    EXPECT_EQ(F.Details.edtRoundTrip.Text(), "0.0");
    EXPECT_EQ(F.Details.cbTransferMethod.Items(),
              (std::vector<std::string>{"Data only", "tar stream", "rsync", "rsync or scp over SSH",
                                        "HTTP, one connection", "HTTP, a connection per file",
                                        "Custom"}));
    EXPECT_EQ(TMainWindow::Unit(F.Details.cbTransferMethod), "Data only");
    EXPECT_EQ(WayNumbers(F), (std::vector<std::string>{"0", "0.00", "0", "0.000", "0.0", "0.0"}));

    OpenDetails();
    EXPECT_TRUE(F.Details.pnlDetails.Visible());
    EXPECT_EQ(F.ClientHeight, 487);
    EXPECT_EQ(F.btnClear.Top, 458);
    UserClick(W.Boxes, F.btnDetails);
    EXPECT_FALSE(F.Details.pnlDetails.Visible());
    EXPECT_EQ(F.ClientHeight, 244);
    EXPECT_EQ(F.btnClear.Top, 215);
}

// The part's list is what a front end hides and shows with the panel: the
// controls placed inside the open panel, and no other.
TEST_F(DetailsTest, PartListsTheControlsPlacedInsideThePanel) {
    OpenDetails();
    const TControl& Panel = F.Details.pnlDetails;
    std::vector<std::string> Placed;
    for (const TControl* C : F.Controls()) {
        const bool Inside = C->Left >= Panel.Left && C->Top >= Panel.Top &&
                            C->Left + C->Width <= Panel.Left + Panel.Width &&
                            C->Top + C->Height <= Panel.Top + Panel.Height;
        if (C != &Panel && C->Width > 0 && Inside) {
            Placed.push_back(C->Name);
        }
    }
    std::vector<std::string> Listed;
    for (const TControl* C : F.DetailsControls()) {
        Listed.push_back(C->Name);
    }
    EXPECT_EQ(Listed, Placed);
    EXPECT_EQ(Placed.size(), 23U);
}

TEST_F(DetailsTest, ChoosingAWayFillsItsNumbers) {
    struct TCase {
        const char* Way;
        std::vector<std::string> Numbers;
    };
    const TCase Cases[] = {
        {"tar stream", {"0", "0.17", "512", "0.014", "1.5", "0.0"}},
        {"rsync", {"0", "0.16", "78", "0.115", "11.5", "0.0"}},
        {"rsync or scp over SSH", {"0", "0.15", "86", "0.284", "18.1", "0.0"}},
        {"HTTP, one connection", {"1", "0.05", "511", "0.022", "1.0", "0.0"}},
        {"HTTP, a connection per file", {"2", "0.13", "523", "0.022", "0.0", "0.0"}},
        {"Data only", {"0", "0.00", "0", "0.000", "0.0", "0.0"}},
    };
    for (const TCase& C : Cases) {
        W.Choose(F.Details.cbTransferMethod, C.Way);
        EXPECT_EQ(WayNumbers(F), C.Numbers) << C.Way;
        EXPECT_EQ(TMainWindow::Unit(F.Details.cbTransferMethod), C.Way);
    }
}

TEST_F(DetailsTest, EditingANumberMakesTheWayCustomAndCustomKeepsTheNumbers) {
    for (TNumericField* Number : {&F.Details.edtRoundTripsPerFile, &F.Details.edtPerFileTime, &F.Details.edtFramingBytes,
                                  &F.Details.edtSetupTime, &F.Details.edtSetupRoundTrips, &F.Details.edtWorkPerByte}) {
        W.Choose(F.Details.cbTransferMethod, "rsync");
        W.Type(*Number, "3");
        EXPECT_EQ(TMainWindow::Unit(F.Details.cbTransferMethod), "Custom") << Number->Name;
    }
    const std::vector<std::string> Typed = WayNumbers(F);
    W.Choose(F.Details.cbTransferMethod, "Custom");
    EXPECT_EQ(WayNumbers(F), Typed);
    W.Choose(F.Details.cbTransferMethod, "tar stream");
    EXPECT_EQ(WayNumbers(F), (std::vector<std::string>{"0", "0.17", "512", "0.014", "1.5", "0.0"}));
    EXPECT_TRUE(W.Boxes.Messages.empty());
}

TEST_F(DetailsTest, EveryChangeRecalculatesAtOnce) {
    Estimate("8000000", "16");
    OpenDetails();
    W.Choose(F.Details.cbTransferMethod, "HTTP, one connection");
    struct TEdit {
        TNumericField& Field;
        const char* Text;
    };
    for (const TEdit& E : {TEdit{F.Details.edtFiles, "2000"}, TEdit{F.Details.edtRoundTrip, "20"},
                           TEdit{F.Details.edtRoundTripsPerFile, "2"}, TEdit{F.Details.edtPerFileTime, "0.7"},
                           TEdit{F.Details.edtFramingBytes, "100"}, TEdit{F.Details.edtSetupTime, "1.4"},
                           TEdit{F.Details.edtSetupRoundTrips, "3"}, TEdit{F.Details.edtWorkPerByte, "20"}}) {
        const std::string Before = F.edtEstimatedTime.Hint();
        W.ResetCounts();
        W.Type(E.Field, E.Text);
        EXPECT_GE(F.Calculations, 1) << E.Field.Name;
        EXPECT_NE(F.edtEstimatedTime.Hint(), Before) << E.Field.Name;
    }
    const std::string Before = F.edtEstimatedTime.Hint();
    W.ResetCounts();
    W.Choose(F.Details.cbTransferMethod, "tar stream");
    EXPECT_GE(F.Calculations, 1);
    EXPECT_NE(F.edtEstimatedTime.Hint(), Before);
}

// tar pads every file to whole blocks of 512 bytes; the same numbers
// without it do not.
TEST_F(DetailsTest, ChoosingTheWayOfTheSameNumbersRecalculatesItsPadding) {
    Estimate("8000000", "16");
    OpenDetails();
    W.Type(F.Details.edtFiles, "2000");
    W.Choose(F.Details.cbTransferMethod, "Custom");
    W.Type(F.Details.edtPerFileTime, "0.03");
    W.Type(F.Details.edtFramingBytes, "512");
    EXPECT_EQ(FirstHintLine(F).substr(0, 18), "Data: 4.51 seconds");
    W.Choose(F.Details.cbTransferMethod, "tar stream");
    EXPECT_EQ(FirstHintLine(F).substr(0, 18), "Data: 4.61 seconds");
}

// 8 MB at 16 Mbps take 4 seconds, and 511 bytes of headers a file 0.51 more;
// 2,000 requests on a kept connection wait a round trip of 20 ms each, plus
// 0.05 ms; slow start loses 12.76 and 5.52 ms before the window holds the
// 40,000 bytes of a round trip; the set-up takes 0.022 seconds and a
// handshake.
TEST_F(DetailsTest, EtaHintShowsThePartsOfTheTime) {
    Estimate("8000000", "16");
    OpenDetails();
    W.Type(F.Details.edtFiles, "2000");
    W.Type(F.Details.edtRoundTrip, "20");
    W.Choose(F.Details.cbTransferMethod, "HTTP, one connection");
    EXPECT_EQ(F.edtEstimatedTime.Text(), "45 seconds");
    EXPECT_EQ(FirstHintLine(F),
              "Data: 4.51 seconds; files: 40.10 seconds (2,000 \u00d7 20.05 milliseconds); slow "
              "start: 0.02 seconds; set-up: 0.04 seconds (0.02 seconds + 1 round trip)");

    W.Type(F.Details.edtSetupTime, "1.4");
    F.btnEta.Click();
    EXPECT_EQ(F.edtEstimatedTime.Text(), "46.05 seconds");
    EXPECT_EQ(FirstHintLine(F),
              "Data: 4.51 seconds; files: 40.10 seconds (2,000 \u00d7 20.05 milliseconds); slow "
              "start: 0.02 seconds; set-up: 1.42 seconds (1.4 seconds + 1 round trip)");

    // Two round trips more before the data flows: 40 ms; without the fixed
    // time the round trips alone.
    W.Type(F.Details.edtSetupRoundTrips, "3");
    EXPECT_EQ(F.edtEstimatedTime.Text(), "46.09 seconds");
    EXPECT_NE(FirstHintLine(F).find("; set-up: 1.46 seconds (1.4 seconds + 3 round trips)"),
              std::string::npos)
        << FirstHintLine(F);
    W.Type(F.Details.edtSetupTime, "0");
    EXPECT_EQ(F.edtEstimatedTime.Text(), "44.69 seconds");
    EXPECT_NE(FirstHintLine(F).find("; set-up: 0.06 seconds (3 round trips)"), std::string::npos)
        << FirstHintLine(F);

    // A stream: the files' time runs alongside the data. Without a round
    // trip the set-up is its fixed time alone.
    W.Type(F.Details.edtRoundTrip, "0");
    W.Choose(F.Details.cbTransferMethod, "tar stream");
    EXPECT_EQ(FirstHintLine(F), "Data: 4.61 seconds; files: 0.34 seconds (2,000 \u00d7 0.17 "
                                "milliseconds, alongside the data); set-up: 0.01 seconds");
    EXPECT_EQ(F.edtEstimatedTime.Text(), "4.62 seconds");

    // Work on every byte crossing, headers and padding too, comes after the
    // data: 9,216,000 bytes at 10 ns.
    W.Type(F.Details.edtWorkPerByte, "10");
    EXPECT_EQ(FirstHintLine(F), "Data: 4.61 seconds; files: 0.34 seconds (2,000 \u00d7 0.17 "
                                "milliseconds, alongside the data); work on the bytes: 0.09 "
                                "seconds; set-up: 0.01 seconds");
    EXPECT_EQ(F.edtEstimatedTime.Text(), "4.71 seconds");

    // Nothing beyond the data: no parts.
    W.Choose(F.Details.cbTransferMethod, "Data only");
    EXPECT_EQ(F.edtEstimatedTime.Text(), "4 seconds");
    EXPECT_EQ(F.edtEstimatedTime.Hint(), "");
}

// Closed, the part changes nothing: the ETA is the data's alone.
TEST_F(DetailsTest, ClosedPartLeavesTheEstimateAsItWas) {
    Estimate("8000000", "16");
    const test::TResults DataOnly = test::Results(F);
    OpenDetails();
    W.Type(F.Details.edtFiles, "2000");
    W.Choose(F.Details.cbTransferMethod, "rsync or scp over SSH");
    EXPECT_NE(test::Results(F), DataOnly);
    UserClick(W.Boxes, F.btnDetails);
    EXPECT_EQ(test::Results(F), DataOnly);
}

TEST_F(DetailsTest, BadInputIsRefusedOrKeptInRange) {
    EXPECT_FALSE(F.Details.edtRoundTrip.UserEdit("abc"));
    EXPECT_FALSE(F.Details.edtPerFileTime.UserEdit("1x"));
    W.Type(F.Details.edtRoundTrip, "-5");
    EXPECT_EQ(F.Details.edtRoundTrip.Value(), 0);
    W.Type(F.Details.edtPerFileTime, "-1");
    EXPECT_EQ(F.Details.edtPerFileTime.Value(), 0);
    W.Type(F.Details.edtFiles, "0");
    EXPECT_EQ(F.Details.edtFiles.Value(), 1);
    EXPECT_TRUE(W.Boxes.Messages.empty());

    // A time beyond every breakdown: the range message, and nothing typed
    // is lost.
    Estimate("1", "1");
    OpenDetails();
    W.Type(F.Details.edtRoundTrip, "99999999999999.9");
    W.Type(F.Details.edtFiles, "999999999999999");
    EXPECT_TRUE(W.Boxes.Messages.empty());
    W.Type(F.Details.edtRoundTripsPerFile, "999999999999999");
    ASSERT_EQ(W.Boxes.Messages.size(), 1u);
    EXPECT_EQ(W.Boxes.Messages[0].Text, TEstimatorForm::RangeErrorText);
    EXPECT_EQ(F.edtEstimatedTime.Text(), "");
    EXPECT_EQ(F.Details.edtRoundTrip.Text(), "99999999999999.9");
    EXPECT_EQ(F.Details.edtFiles.Text(), "999999999999999");
    EXPECT_EQ(F.Details.edtRoundTripsPerFile.Text(), "999999999999999");
}

// A number typed key by key as the program writes counts: a group
// separator groups digits and is never read as a decimal mark.
TEST(DetailsGroupedNumbers, AreCountedAsShown) {
    struct TCase {
        TLocaleSeparators Locale;
        const char* Field; // "files" or "size" (in MB)
        const char* Keys;
        Extended Value;
    };
    const TCase Cases[] = {
        {{".", ","}, "files", "10,000", 10000},
        {{",", "."}, "files", "12.345", 12345},
        {{".", ","}, "files", "1,234,567", 1234567},
        {{".", ","}, "size", "10,000", 10000},
        {{",", "."}, "size", "12.345", 12345},
        {{".", ","}, "size", "10,000.25", 10000.25L},
        {{",", "."}, "size", "1,25", 1.25L},
    };
    for (const TCase& C : Cases) {
        TMainWindow W(C.Locale);
        TEstimatorForm& F = W.Form;
        UserClick(W.Boxes, F.btnDetails);
        const bool Files = std::string(C.Field) == "files";
        TNumericField& Field = Files ? F.Details.edtFiles : F.edtDataSize;
        TEditState State{Field.Text(), 0, static_cast<int>(Field.Text().size())};
        for (const char Key : std::string(C.Keys)) {
            const TEditOutcome Outcome = Field.UserType(State, std::string(1, Key));
            ASSERT_TRUE(Outcome.Taken) << C.Keys << " refused at " << Key;
            State = Outcome.State;
        }
        EXPECT_EQ(Field.Text(), C.Keys);
        EXPECT_EQ(Field.Value(), C.Value) << C.Keys;
        W.Type(F.edtBandwidth, "8");
        Field.UserFinishEdit();
        EXPECT_EQ(Field.Value(), C.Value) << C.Keys;
        if (!Files) {
            EXPECT_EQ(F.edtContentLength.Text(),
                      FormatGroupedCount(static_cast<std::uint64_t>(C.Value * 1048576),
                                         C.Locale.Thousands) +
                          " Bytes")
                << C.Keys;
        }
    }
}

// A count takes no decimal mark: "2.5" files is never 3 nor 25.
TEST(DetailsGroupedNumbers, ACountRefusesADecimalMark) {
    TMainWindow W;
    TEstimatorForm& F = W.Form;
    EXPECT_TRUE(F.Details.edtFiles.UserEdit("2"));
    EXPECT_FALSE(F.Details.edtFiles.UserEdit("2."));
    EXPECT_FALSE(F.Details.edtFiles.UserEdit("2.5"));
    EXPECT_EQ(F.Details.edtFiles.Text(), "2");
    EXPECT_EQ(F.Details.edtFiles.Value(), 2);
}

// The detail fields keep a number to the digits it was typed or measured
// with, at least three significant ones, and count what they show.
TEST(DetailsPrecision, NumbersKeepTheirDigits) {
    struct TCase {
        const char* Field;
        const char* Typed;   // nullptr: set as measured
        Extended Measured;
        const char* Shown;   // after leaving the field
        Extended Value;
    };
    const TCase Cases[] = {
        {"edtRoundTrip", "0.25", 0, "0.25", 0.25L},
        {"edtRoundTrip", "50", 0, "50.0", 50},
        {"edtRoundTrip", nullptr, 0.0432L, "0.0432", 0.0432L},
        {"edtRoundTrip", nullptr, 0.0123456789L, "0.012346", 0.012346L},
        {"edtPerFileTime", "0.125", 0, "0.125", 0.125L},
        {"edtSetupTime", "0.0005", 0, "0.0005", 0.0005L},
        {"edtWorkPerByte", "0.25", 0, "0.25", 0.25L},
        {"edtSetupRoundTrips", "1.25", 0, "1.25", 1.25L},
    };
    for (const TCase& C : Cases) {
        TMainWindow W;
        auto* Field = dynamic_cast<TNumericField*>(W.Form.FindControl(C.Field));
        ASSERT_NE(Field, nullptr);
        if (C.Typed) {
            W.Type(*Field, C.Typed);
        } else {
            W.Form.Details.SetRoundTripMilliseconds(C.Measured);
        }
        EXPECT_EQ(Field->Text(), C.Shown) << C.Field;
        EXPECT_EQ(Field->Value(), C.Value) << C.Field;
    }
    // A millionth is the last digit taken.
    TMainWindow W;
    EXPECT_FALSE(W.Form.Details.edtRoundTrip.UserEdit("0.0000001"));
}

// Every numeric field follows one rule: typed or pasted, a number it
// cannot take is refused with a message that names the field, a unit word
// after a pasted number is taken when it names the field's unit and
// refused with a message otherwise.
TEST(DetailsInputRules, OneRuleForEveryField) {
    struct TCase {
        const char* Field;
        const char* Action; // "type" or "paste"
        const char* Input;
        bool Taken;
        const char* Text;    // the field's text afterwards
        const char* Message; // empty: none
    };
    const TCase Cases[] = {
        {"edtFiles", "type", "1e6", true, "1e6", ""},
        {"edtFiles", "type", "2.5", false, "1", ""},
        {"edtFiles", "type", "99999999999999999999", false, "1",
         "Files: at most 18,446,744,073,709,551,615 files"},
        {"edtFiles", "paste", "2,000 files", true, "2000", ""},
        {"edtRoundTrip", "type", "1e30", false, "0.0",
         "Round trip: at most 1,000,000,000,000,000 ms"},
        {"edtRoundTrip", "paste", "25 ms", true, "25", ""},
        {"edtRoundTrip", "paste", "25 MS", true, "25", ""},
        {"edtRoundTrip", "paste", "25 s", false, "0.0",
         "Round trip: \"s\" is no unit of this field (ms)"},
        {"edtPerFileTime", "paste", "1e16", false, "0.00",
         "Per-file time: at most 1,000,000,000,000,000 ms"},
        {"edtSetupRoundTrips", "paste", "3 x", false, "0.0",
         "Set-up exchanges: \"x\" is no unit of this field (none)"},
        {"edtDataSize", "type", "1e30", false, "0.00",
         "Data size: at most 8,796,093,022,207 MB"},
    };
    for (const TCase& C : Cases) {
        TMainWindow W;
        auto* Field = dynamic_cast<TNumericField*>(W.Form.FindControl(C.Field));
        ASSERT_NE(Field, nullptr);
        const bool Taken = std::string(C.Action) == "type" ? Field->UserEdit(C.Input)
                                                          : Field->UserPaste("", C.Input, "");
        EXPECT_EQ(Taken, C.Taken) << C.Field << " " << C.Input;
        EXPECT_EQ(Field->Text(), C.Text) << C.Field << " " << C.Input;
        if (*C.Message) {
            ASSERT_EQ(W.Boxes.Messages.size(), 1u) << C.Field << " " << C.Input;
            EXPECT_EQ(W.Boxes.Messages[0].Text, C.Message);
        } else {
            EXPECT_TRUE(W.Boxes.Messages.empty()) << C.Field << " " << C.Input;
        }
    }
}

// Empty files over HTTP with a connection each still take their round
// trips: the ETA shows that time, and the Length its zero bytes.
TEST_F(DetailsTest, ZeroBytesInFilesTakeTheFilesTime) {
    Estimate("0", "100");
    OpenDetails();
    W.Choose(F.Details.cbTransferMethod, "HTTP, a connection per file");
    W.Type(F.Details.edtFiles, "1000");
    W.Type(F.Details.edtRoundTrip, "50");
    EXPECT_EQ(F.edtContentLength.Text(), "0 Bytes");
    EXPECT_EQ(F.edtActualSpeed.Text(), "12.5 MB/s");
    // 1,000 files x (2 round trips of 50 ms + 0.13 ms), with the set-up
    // and the framing bytes: 100 seconds and a little.
    EXPECT_EQ(F.edtEstimatedTime.Text(), "1 minute, 40 seconds");
    EXPECT_TRUE(W.Boxes.Messages.empty());
    UserClick(W.Boxes, F.btnDetails);
    EXPECT_EQ(test::Results(F), test::TResults{});
}

// The copied summary says why the ETA is what it is: the files, the round
// trip, the way and the parts of the time, whenever the details count.
TEST_F(DetailsTest, TheSummaryCarriesTheDetailsThatCount) {
    Estimate("40000000", "100");
    const std::string DataOnly = F.SummaryText();
    EXPECT_EQ(DataOnly, "40000000 B at 100.000 Mbps, 100 % efficiency, decimal units (1 KB = 1000 "
                        "bytes): 12.5 MB/s, 3 seconds");
    OpenDetails();
    EXPECT_EQ(F.SummaryText(), DataOnly); // one file, no round trip, data only
    W.Choose(F.Details.cbTransferMethod, "HTTP, a connection per file");
    W.Type(F.Details.edtFiles, "10000");
    W.Type(F.Details.edtRoundTrip, "50");
    const std::string Summary = F.SummaryText();
    EXPECT_EQ(Summary.rfind("40000000 B at 100.000 Mbps, 100 % efficiency, decimal units (1 KB = "
                            "1000 bytes), 10,000 files, 50 ms round trip, HTTP, a connection per "
                            "file: 12.5 MB/s, " +
                                F.edtEstimatedTime.Text() + " (Data: ",
                            0),
              0u)
        << Summary;
    EXPECT_NE(Summary.find("; files: "), std::string::npos) << Summary;
    EXPECT_EQ(Summary.back(), ')');
    UserClick(W.Boxes, F.btnDetails);
    EXPECT_EQ(F.SummaryText(), DataOnly);
}

TEST_F(DetailsTest, ClearBringsBackTheStartValuesAndKeepsTheWay) {
    OpenDetails();
    W.Choose(F.Details.cbTransferMethod, "rsync");
    W.Type(F.Details.edtFiles, "12");
    W.Type(F.Details.edtRoundTrip, "3.5");
    W.Type(F.Details.edtPerFileTime, "7");
    UserClick(W.Boxes, F.btnClear);
    EXPECT_EQ(F.Details.edtFiles.Text(), "1");
    EXPECT_EQ(F.Details.edtRoundTrip.Text(), "0.0");
    EXPECT_EQ(TMainWindow::Unit(F.Details.cbTransferMethod), "rsync");
    EXPECT_EQ(WayNumbers(F), (std::vector<std::string>{"0", "0.16", "78", "0.115", "11.5", "0.0"}));
    EXPECT_TRUE(F.btnDetails.Pressed());
}

TEST_F(DetailsTest, RoundTripFromOutside) {
    F.Details.SetRoundTripMilliseconds(21.34L);
    EXPECT_EQ(F.Details.edtRoundTrip.Text(), "21.34");
}

// --- The sources fill the files ---------------------------------------------

class DetailsSourcesTest : public testing::Test {
protected:
    void SetUp() override {
        Files.Files = {{"/home/ann/movie.mkv", 734'003'200}};
        Files.Directories = {"/home/ann"};
        Volumes.Volumes = {
            {"/", "drive-harddisk", 52'613'349'376, 250'790'436'864, "", "File System", 1'234'567}};
    }
    static void Type(TNumericField& Field, const std::string& Text) { test::Type(Field, Text); }
    void PickDirectory() {
        Host.Expect<TDirectoryDialog>([&](TDirectoryDialog& D) {
            D.edtDirectory.UserEdit("/home/ann");
            UserClick(Boxes, D.btnOk);
        });
        Form.miDirectory.Click();
    }

    test::TFakeFileSystem Files;
    test::TFakeMeasure Measure;
    test::TFakeVolumes Volumes;
    test::TFakePicker Picker;
    test::TRecordingMessageBoxes Boxes;
    test::TFixedWidthMeasure TextMeasure;
    TLocaleSeparators Locale{".", ","};
    test::TScriptedHost Host;
    test::TFakeFactory Http;
    TInlineWorkRunner Runner;
    class TNoFilePicker : public IFilePicker {
    public:
        bool PickFile(std::string&) override { return false; }
    } FilePicker;
    class TSources : public TSizeSources {
    public:
        using TSizeSources::TSizeSources;
        bool OpenFile(std::string& FileName) override {
            FileName = "/home/ann/movie.mkv";
            return true;
        }
        std::unique_ptr<TRemoteDialog> CreateRemoteDialog() override {
            throw std::logic_error("no remote dialog here");
        }
    } Sources{{Host, Boxes, Files, Measure, Volumes, Picker, FilePicker, Http, Runner}};
    TEstimatorServices Services{Boxes, TextMeasure, Locale, Host, &Sources, nullptr};
    TEstimatorForm Form{Services};
};

// 500 files of 4 KB fit a first window; 500 of 100 KB lose 230 ms each to
// slow start at one segment a millisecond and a round trip of 100 ms. Taken
// as 1,000 equal files of 52 KB they would lose 170 ms each.
TEST_F(DetailsSourcesTest, DirectoryGivesTheFilesAndTheirSizesUntilTheSizeIsTyped) {
    Measure.Answer = [](const std::string&, const std::string&) {
        TDirectorySize Size{53'248'000, true, 0, "", 1000, {}};
        for (int I = 0; I < 500; ++I) {
            Size.Sizes.Add(4096);
            Size.Sizes.Add(102400);
        }
        return Size;
    };
    Form.chkDecimalUnits.UserClick();
    Type(Form.edtNetworkEfficiency, "100");
    Type(Form.edtBandwidth, "11.584");
    UserClick(Boxes, Form.btnDetails);
    Type(Form.Details.edtRoundTrip, "100");
    Form.Details.cbTransferMethod.UserSelect(static_cast<int>(TTransferWay::HttpConnectionPerFile));

    PickDirectory();
    EXPECT_EQ(Form.Details.edtFiles.Text(), "1000");
    EXPECT_NE(FirstHintLine(Form).find("slow start: 1 minute, 55 seconds"), std::string::npos)
        << FirstHintLine(Form);

    // Typed by hand, the size keeps the count but not the sizes.
    Type(Form.edtDataSize, "53248001");
    Type(Form.edtDataSize, "53248000");
    EXPECT_EQ(Form.Details.edtFiles.Text(), "1000");
    EXPECT_NE(FirstHintLine(Form).find("slow start: 2 minutes, 50 seconds"), std::string::npos)
        << FirstHintLine(Form);
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(DetailsSourcesTest, LocalFileSetsOneAndVolumeItsUsedEntries) {
    Type(Form.Details.edtFiles, "5");
    Host.Expect<TVolumesDialog>([&](TVolumesDialog& D) {
        D.ListView.UserSelect(2);
        UserClick(Boxes, D.btnOk);
    });
    Form.miVolume.Click();
    EXPECT_EQ(Form.Details.edtFiles.Text(), "1234567");

    Form.miLocalFile.Click();
    EXPECT_EQ(Form.Details.edtFiles.Text(), "1");

    // A volume that does not count its entries leaves the files as they are.
    Type(Form.Details.edtFiles, "5");
    Volumes.Volumes[0].UsedEntries.reset();
    Host.Expect<TVolumesDialog>([&](TVolumesDialog& D) {
        D.ListView.UserSelect(0);
        UserClick(Boxes, D.btnOk);
    });
    Form.miVolume.Click();
    EXPECT_EQ(Form.Details.edtFiles.Text(), "5");
    EXPECT_EQ(Form.edtDataSize.Value(), 250'790'436'864);
}

// --- Remembered choices -------------------------------------------------------

class TStoredChoices : public ISettings {
public:
    TChoices Load() override { return Stored; }
    void Save(const TChoices& Choices) override { Stored = Choices; }
    TChoices Stored;
};

// The open state, the way chosen and the numbers "Custom" had last are
// remembered; a way made "Custom" by an edit is remembered as it was
// chosen, and "Custom" chosen later brings the edited numbers back.
TEST(DetailsChoices, OpenStateChosenWayAndCustomNumbersAreRemembered) {
    TStoredChoices Settings;
    test::TRecordingMessageBoxes Boxes;
    test::TFixedWidthMeasure Measure;
    TLocaleSeparators Locale{".", ","};
    test::TScriptedHost Host;
    const TEstimatorServices Services{Boxes, Measure, Locale, Host, nullptr, nullptr, &Settings};
    {
        TEstimatorForm F(Services);
        UserClick(Boxes, F.btnDetails);
        F.Details.cbTransferMethod.UserSelect(static_cast<int>(TTransferWay::RsyncOverSsh));
        ASSERT_TRUE(F.Details.edtSetupTime.UserEdit("3"));
        ASSERT_TRUE(F.Details.edtFiles.UserEdit("40"));
        EXPECT_EQ(TMainWindow::Unit(F.Details.cbTransferMethod), "Custom");
    }
    EXPECT_TRUE(Settings.Stored.DetailsOpen);
    // Made Custom by an edit, the way is remembered as it was chosen.
    EXPECT_EQ(Settings.Stored.TransferWay, TTransferWay::RsyncOverSsh);
    {
        TEstimatorForm F(Services);
        EXPECT_TRUE(F.btnDetails.Pressed());
        EXPECT_TRUE(F.Details.pnlDetails.Visible());
        EXPECT_EQ(F.ClientHeight, 487);
        EXPECT_EQ(TMainWindow::Unit(F.Details.cbTransferMethod), "rsync or scp over SSH");
        EXPECT_EQ(WayNumbers(F), (std::vector<std::string>{"0", "0.15", "86", "0.284", "18.1", "0.0"}));
        EXPECT_EQ(F.Details.edtFiles.Text(), "1");
        F.Details.cbTransferMethod.UserSelect(static_cast<int>(TTransferWay::Custom));
        EXPECT_EQ(WayNumbers(F),
                  (std::vector<std::string>{"0", "0.15", "86", "3.000", "18.1", "0.0"}));
    }
    EXPECT_EQ(Settings.Stored.TransferWay, TTransferWay::Custom);
    {
        TEstimatorForm F(Services);
        EXPECT_EQ(TMainWindow::Unit(F.Details.cbTransferMethod), "Custom");
        EXPECT_EQ(WayNumbers(F),
                  (std::vector<std::string>{"0", "0.15", "86", "3.000", "18.1", "0.0"}));
        // Clear keeps the remembered way with its numbers.
        UserClick(Boxes, F.btnClear);
        EXPECT_EQ(WayNumbers(F),
                  (std::vector<std::string>{"0", "0.15", "86", "3.000", "18.1", "0.0"}));
    }
    // Numbers that no field can hold, or a damaged text, give the start-up
    // numbers of "Custom".
    for (const char* Damaged : {"1 2 3", "1 2 3 4 5 -6 0", "1 2 3 4 5 nan 0", "1 2 3 4 5 6 0 7",
                                "a b c d e f 0"}) {
        SCOPED_TRACE(Damaged);
        Settings.Stored.CustomWay = Damaged;
        TEstimatorForm F(Services);
        EXPECT_EQ(WayNumbers(F), (std::vector<std::string>{"0", "0.00", "0", "0.000", "0.0", "0.0"}));
    }
}

TEST(DetailsChoices, CustomNumbersSurviveTheirText) {
    const TCustomWay Way{{2, 0.125, 86, 0.2845, 18.1, 1.5}, 4096};
    EXPECT_EQ(TCustomWay::FromText(Way.Text()), Way);
    EXPECT_EQ(TCustomWay::FromText(""), std::nullopt);
}

} // namespace
} // namespace zovorad
