/*
 * Checks the bandwidth presets at two levels: the catalogue data itself, and the dialog that lists
 * it and hands back one choice. Two hand-written tables state the expected content and serve both
 * levels, so a change to the catalogue has to be repeated here, in the same order. The dialog
 * tests share a fixture and drive the controls as a user would, either directly on the dialog or
 * through a script given to the host before Execute runs. They then read the outcome from Preset,
 * the OK button and the result of Execute.
 */
#include "speedsources/PresetsDlg.h"
#include "speedsources/BandwidthCatalogue.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zovorad {
namespace {

using test::TRecordingMessageBoxes;
using test::TScriptedHost;
using test::UserClick;

// One expected preset. Shown is written out by hand instead of being computed from Value and Unit,
// so the dialog's number formatting is checked against independent text.
struct TEntry {
    const char* Label;
    // Counted in Unit, not in bits per second: 1.184 with buMbps stands for 1.184 Mbps. Fractions
    // carry the L suffix so that they are not rounded to double first.
    Extended Value;
    TBandwidthUnit Unit;
    const char* Shown; // the "Speed" column: the value with all its decimals
};

// The catalogue as it must read, entry by entry; "\xC3\x97" is the
// multiplication sign in UTF-8.
const std::vector<TEntry> ExpectedNetworks = {
    {"110 baud modem", 0.11L, buKbps, "0.11 Kbps"},
    {"300 baud modem", 0.3L, buKbps, "0.3 Kbps"},
    {"1200 baud modem", 1.2L, buKbps, "1.2 Kbps"},
    {"2400 baud modem", 2.4L, buKbps, "2.4 Kbps"},
    {"4800 baud modem", 4.8L, buKbps, "4.8 Kbps"},
    {"9600 baud modem", 9.6L, buKbps, "9.6 Kbps"},
    {"Dialup modem 14.4/GSM CSD (2G)", 14.4L, buKbps, "14.4 Kbps"},
    {"Dialup modem 28.8", 28.8L, buKbps, "28.8 Kbps"},
    {"Dialup modem 33.6", 33.6L, buKbps, "33.6 Kbps"},
    {"Dialup modem 56K", 56, buKbps, "56 Kbps"},
    {"HSCSD/GPRS (2.5G)", 57.6L, buKbps, "57.6 Kbps"},
    {"EDGE (2.75G) (type 1 MS)", 236.8L, buKbps, "236.8 Kbps"},
    {"EDGE (type 2 MS)", 473.6L, buKbps, "473.6 Kbps"},
    {"EDGE Evolution (type 1 MS)", 1.184L, buMbps, "1.184 Mbps"},
    {"EDGE Evolution (type 2 MS)", 1.894L, buMbps, "1.894 Mbps"},
    {"HSPA (3.5G)", 13.98L, buMbps, "13.98 Mbps"},
    {"HSPA+ (2\xC3\x97"
     "2 MIMO)",
     42, buMbps, "42 Mbps"},
    {"LTE (2\xC3\x97"
     "2 MIMO)",
     173, buMbps, "173 Mbps"},
    {"LTE (4\xC3\x97"
     "4 MIMO)",
     326, buMbps, "326 Mbps"},
    {"ISDN/DS0 64", 64, buKbps, "64 Kbps"},
    {"ISDN 128", 128, buKbps, "128 Kbps"},
    {"IDSL (dual ISDN + 16 kbit/s data channels)", 144, buKbps, "144 Kbps"},
    {"T1/Cable/DSL 256K", 256, buKbps, "256 Kbps"},
    {"T1/Cable/DSL 384K/UMTS 3G", 384, buKbps, "384 Kbps"},
    {"T1/Cable/DSL 512K", 512, buKbps, "512 Kbps"},
    {"T1/Cable/DSL 1M", 1, buMbps, "1 Mbps"},
    {"T1/Cable/DSL 1.5M", 1.5L, buMbps, "1.5 Mbps"},
    {"T1/Cable/DSL 2M", 2, buMbps, "2 Mbps"},
    {"T1/Cable/DSL 3M", 3, buMbps, "3 Mbps"},
    {"T1/Cable/DSL 4M", 4, buMbps, "4 Mbps"},
    {"T1/Cable/DSL 5M", 5, buMbps, "5 Mbps"},
    {"T1/Cable/DSL 6M", 6, buMbps, "6 Mbps"},
    {"T1/Cable/DSL 8M", 8, buMbps, "8 Mbps"},
    {"T1/Cable/DSL 12M", 12, buMbps, "12 Mbps"},
    {"T1/Cable/DSL 25M", 25, buMbps, "25 Mbps"},
    {"E1", 2.048L, buMbps, "2.048 Mbps"},
    {"E2", 8.448L, buMbps, "8.448 Mbps"},
    {"E3", 34.368L, buMbps, "34.368 Mbps"},
    {"E4", 139.264L, buMbps, "139.264 Mbps"},
    {"E5", 565.148L, buMbps, "565.148 Mbps"},
    {"T1/DS1 (North American)", 1.544L, buMbps, "1.544 Mbps"},
    {"DS1C (North American)", 3.152L, buMbps, "3.152 Mbps"},
    {"T2/DS2 (North American)", 6.312L, buMbps, "6.312 Mbps"},
    {"T3/DS3 (North American)", 44.736L, buMbps, "44.736 Mbps"},
    {"T3/DS3 (Japanese)", 32.064L, buMbps, "32.064 Mbps"},
    {"T4/DS4 (North American)", 274.176L, buMbps, "274.176 Mbps"},
    {"T4/DS4 (Japanese)", 97.728L, buMbps, "97.728 Mbps"},
    {"T5/DS5 (North American)", 400.352L, buMbps, "400.352 Mbps"},
    {"T5/DS5 (Japanese)", 565.148L, buMbps, "565.148 Mbps"},
    {"Ethernet 10BASE-T", 10, buMbps, "10 Mbps"},
    {"Ethernet 100BASE-T", 100, buMbps, "100 Mbps"},
    {"Ethernet 1000BASE-T", 1, buGbps, "1 Gbps"},
    {"Fiber optic OC-1", 51.84L, buMbps, "51.84 Mbps"},
    {"Fiber optic OC-3", 155.52L, buMbps, "155.52 Mbps"},
    {"Fiber optic OC-9", 466.56L, buMbps, "466.56 Mbps"},
    {"Fiber optic OC-12", 622.08L, buMbps, "622.08 Mbps"},
    {"Fiber optic OC-18", 933.12L, buMbps, "933.12 Mbps"},
    {"Fiber optic OC-24", 1.244L, buGbps, "1.244 Gbps"},
    {"Fiber optic OC-36", 1.866L, buGbps, "1.866 Gbps"},
    {"Fiber optic OC-48", 2.488L, buGbps, "2.488 Gbps"},
    {"Fiber optic OC-96", 4.976L, buGbps, "4.976 Gbps"},
    {"Fiber optic OC-192", 9.953L, buGbps, "9.953 Gbps"},
    {"Fiber optic OC-256", 13.271L, buGbps, "13.271 Gbps"},
    {"Fiber optic OC-768", 39.813L, buGbps, "39.813 Gbps"},
    {"Fiber optic OC-1536", 79.626L, buGbps, "79.626 Gbps"},
    {"Fiber optic OC-3072", 159.252L, buGbps, "159.252 Gbps"},
};

// These 35 entries follow the 66 networks in the dialog, so entry 0 here is row 66 there and the
// last one is row 100.
const std::vector<TEntry> ExpectedComputerBuses = {
    {"Single Density 8\" FM Floppy Disk Controller (160 KB)", 256, buKbps, "256 Kbps"},
    {"Double Density 5.25\" MFM Floppy Disk Controller (360 KB)", 512, buKbps, "512 Kbps"},
    {"High Density MFM Floppy Disk Controller (1.2 MB/1.44 MB)", 1, buMbps, "1 Mbps"},
    {"CD Controller (1\xC3\x97"
     ")",
     1.171L, buMbps, "1.171 Mbps"},
    {"DVD Controller (1\xC3\x97"
     ")",
     11.1L, buMbps, "11.1 Mbps"},
    {"HD DVD/Blu-ray Controller (1\xC3\x97"
     ")",
     36, buMbps, "36 Mbps"},
    {"USB low speed", 1.536L, buMbps, "1.536 Mbps"},
    {"USB full speed", 12, buMbps, "12 Mbps"},
    {"USB Hi-Speed (USB 2.0)", 480, buMbps, "480 Mbps"},
    {"USB SuperSpeed (USB 3.0)", 5, buGbps, "5 Gbps"},
    {"USB SuperSpeed+ (USB 3.1)", 10, buGbps, "10 Gbps"},
    {"FireWire (IEEE 1394) 100", 98.304L, buMbps, "98.304 Mbps"},
    {"FireWire (IEEE 1394) 200", 196.608L, buMbps, "196.608 Mbps"},
    {"FireWire (IEEE 1394) 400", 393.216L, buMbps, "393.216 Mbps"},
    {"FireWire (IEEE 1394b) 800", 786.432L, buMbps, "786.432 Mbps"},
    {"FireWire (IEEE 1394b) 1600", 1.573L, buGbps, "1.573 Gbps"},
    {"FireWire (IEEE 1394b) 3200", 3.072L, buGbps, "3.072 Gbps"},
    {"ATA PIO Mode 0", 26.4L, buMbps, "26.4 Mbps"},
    {"ATA PIO Mode 1", 41.6L, buMbps, "41.6 Mbps"},
    {"ATA PIO Mode 2", 66.4L, buMbps, "66.4 Mbps"},
    {"ATA PIO Mode 3", 88.8L, buMbps, "88.8 Mbps"},
    {"ATA PIO Mode 4", 133.3L, buMbps, "133.3 Mbps"},
    {"Ultra DMA ATA 33", 256, buMbps, "256 Mbps"},
    {"Ultra DMA ATA 66", 533.6L, buMbps, "533.6 Mbps"},
    {"Ultra DMA ATA 100", 800, buMbps, "800 Mbps"},
    {"Ultra DMA ATA 133", 1.039L, buGbps, "1.039 Gbps"},
    {"SCSI (Narrow SCSI) (5 MHz)", 40, buMbps, "40 Mbps"},
    {"Fast SCSI (8 bits/10 MHz)", 80, buMbps, "80 Mbps"},
    {"Fast Wide SCSI (16 bits/10 MHz)/Ultra SCSI (Fast-20 SCSI) (8 bits/20 MHz)", 160, buMbps,
     "160 Mbps"},
    {"Ultra Wide SCSI (16 bits/20 MHz)/Ultra-2 SCSI 40 (Fast-40 SCSI) (8 bits/40 MHz)", 320, buMbps,
     "320 Mbps"},
    {"Ultra-2 wide SCSI (16 bits/40 MHz)/Serial Storage Architecture SSA", 640, buMbps, "640 Mbps"},
    {"SATA rev. 1", 1.465L, buGbps, "1.465 Gbps"},
    {"SATA rev. 3.2 (SATA Express)", 15.625L, buGbps, "15.625 Gbps"},
    {"eSATA (SATA 300)", 3, buGbps, "3 Gbps"},
    {"eSATA (SATA 600)", 6, buGbps, "6 Gbps"},
};

// Compares position by position, so order matters as much as content. Actual is a template
// parameter, which lets one function serve both catalogues whatever container each uses; it needs
// only size() and indexing.
void ExpectCatalogue(const auto& Actual, const std::vector<TEntry>& Expected) {
    // Must be an ASSERT: with fewer actual entries than expected, the loop would index past the
    // end. It leaves only this function, not the calling test.
    ASSERT_EQ(Actual.size(), Expected.size());
    for (std::size_t I = 0; I < Expected.size(); ++I) {
        // Adds the expected label to each failure message below, so a mismatch names the preset as
        // well as its index.
        SCOPED_TRACE(Expected[I].Label);
        EXPECT_EQ(Actual[I].Description, Expected[I].Label) << "entry " << I;
        // Exact comparison without tolerance: the catalogue must hold the same rounded value as
        // the literal in the table. A number that passed through a narrower type, such as 0.11 as
        // a double, can differ from 0.11L and fail.
        EXPECT_EQ(Actual[I].Value, Expected[I].Value) << "entry " << I;
        EXPECT_EQ(Actual[I].Unit, Expected[I].Unit) << "entry " << I;
    }
}

TEST(PresetCatalogue, NetworksReadAsListed) {
    ExpectCatalogue(NetworkPresets, ExpectedNetworks);
}

TEST(PresetCatalogue, ComputerBusesReadAsListed) {
    ExpectCatalogue(ComputerBusPresets, ExpectedComputerBuses);
}

TEST(PresetCatalogue, SpecialCharactersAreTheRightBytes) {
    // The literal is split after \x97 because a hex escape takes in every hex digit that follows;
    // unsplit, the 2 of "2 MIMO" would become part of the escape. Index 16 is the seventeenth
    // network in the table.
    EXPECT_EQ(NetworkPresets[16].Description, "HSPA+ (2\xC3\x97"
                                              "2 MIMO)");
    // "Single Density " takes 15 characters, so the 8 stands at index 15 and the quote at 16.
    EXPECT_EQ(ComputerBusPresets[0].Description.find('"'), 16u) << "a plain double quote";
    EXPECT_EQ(ComputerBusPresets[1].Description.find("5.25\""), 15u);
}

// GoogleTest builds a new fixture for each test, so no selection or script carries over from one
// test to another.
class PresetsDialogTest : public ::testing::Test {
protected:
    TScriptedHost Host;
    TRecordingMessageBoxes Boxes;
    // Takes Host by its constructor, so Host must stay declared above it: members are built in
    // declaration order and destroyed in reverse.
    TPresetsDialog Dialog{Host};
};

TEST_F(PresetsDialogTest, ListsTheCatalogueInTwoGroups) {
    EXPECT_EQ(Dialog.Caption, "Bandwidth presets");
    EXPECT_EQ(Dialog.ClientWidth, 282);
    EXPECT_EQ(Dialog.ClientHeight, 287);
    ASSERT_EQ(Dialog.ListView.Columns.size(), 2u);
    EXPECT_EQ(Dialog.ListView.Columns[0].Caption, "Name");
    EXPECT_EQ(Dialog.ListView.Columns[0].Width, 160);
    EXPECT_EQ(Dialog.ListView.Columns[1].Caption, "Speed");
    EXPECT_EQ(Dialog.ListView.Columns[1].Width, 85);
    EXPECT_FALSE(Dialog.ListView.Columns[1].RightAligned);
    EXPECT_FALSE(Dialog.ListView.ShowColumnHeaders);
    ASSERT_EQ(Dialog.ListView.Groups.size(), 2u);
    // Rows refer to a group by this number, which the row loop below checks as 0 or 1.
    EXPECT_EQ(Dialog.ListView.Groups[0].GroupID, 0);
    EXPECT_EQ(Dialog.ListView.Groups[0].Header, "Networks");
    EXPECT_EQ(Dialog.ListView.Groups[0].Subtitle, "World wide network standards");
    EXPECT_EQ(Dialog.ListView.Groups[1].GroupID, 1);
    EXPECT_EQ(Dialog.ListView.Groups[1].Header, "Computer buses");
    EXPECT_EQ(Dialog.ListView.Groups[1].Subtitle, "Highly used buses in popular devices");

    // Joins both tables in the order the rows must have, networks first. Pointers into the tables
    // stay valid because the vectors are const and never reallocate.
    std::vector<const TEntry*> Expected;
    for (const TEntry& Entry : ExpectedNetworks) {
        Expected.push_back(&Entry);
    }
    for (const TEntry& Entry : ExpectedComputerBuses) {
        Expected.push_back(&Entry);
    }
    // 66 networks plus 35 buses. Stopping here on a mismatch also keeps Expected[I] within range
    // in the loop.
    ASSERT_EQ(Dialog.ListView.Count(), 101);
    for (int I = 0; I < Dialog.ListView.Count(); ++I) {
        SCOPED_TRACE(I);
        // The cast is done on a pointer so that a row of another type gives null, which the next
        // line reports, instead of throwing.
        const auto* Item = dynamic_cast<const TPresetItem*>(&Dialog.ListView.Item(I));
        ASSERT_NE(Item, nullptr) << "every row is a TPresetItem";
        EXPECT_EQ(Item->Caption, Expected[I]->Label);
        // The first column is the row's Caption, so the sub-items must hold exactly one text, the
        // speed.
        EXPECT_EQ(Item->SubItems, std::vector<std::string>{Expected[I]->Shown});
        // Rows 0 to 65 are networks and rows 66 to 100 are buses.
        EXPECT_EQ(Item->GroupID, I < 66 ? 0 : 1);
        // Data carries the preset itself next to the displayed texts, so the number and unit need
        // not be parsed back from "0.11 Kbps".
        EXPECT_EQ(Item->Data.Description, Expected[I]->Label);
        EXPECT_EQ(Item->Data.Value, Expected[I]->Value);
        EXPECT_EQ(Item->Data.Unit, Expected[I]->Unit);
    }
}

// Row numbers run on across the groups instead of restarting in each: 66 is the first bus, right
// after network row 65.
TEST_F(PresetsDialogTest, IndexCountsInTheOrderOfAddition) {
    Dialog.ListView.UserSelect(66);
    EXPECT_EQ(Dialog.Preset().Description, "Single Density 8\" FM Floppy Disk Controller (160 KB)");
    EXPECT_EQ(Dialog.Preset().Value, 256);
    EXPECT_EQ(Dialog.Preset().Unit, buKbps);
}

// E5 and the Japanese T5/DS5 share 565.148 Mbps. Both must remain as separate rows, and selecting
// either must return its own description.
TEST_F(PresetsDialogTest, EqualSpeedsAreBothListed) {
    Dialog.ListView.UserSelect(39);
    // Kept as an object of its own, so the next selection cannot change what is compared below.
    const TBandwidthPreset E5 = Dialog.Preset();
    Dialog.ListView.UserSelect(48);
    const TBandwidthPreset T5 = Dialog.Preset();
    EXPECT_EQ(E5.Description, "E5");
    EXPECT_EQ(T5.Description, "T5/DS5 (Japanese)");
    EXPECT_EQ(E5.Value, T5.Value);
    EXPECT_EQ(E5.Unit, buMbps);
    EXPECT_EQ(Dialog.ListView.Item(39).SubItems[0], "565.148 Mbps");
    EXPECT_EQ(Dialog.ListView.Item(48).SubItems[0], "565.148 Mbps");
}

TEST_F(PresetsDialogTest, OkFollowsTheSelection) {
    EXPECT_FALSE(Dialog.btnOk.Enabled()) << "nothing is selected yet";
    // Without a selection, Preset gives an empty description, zero and buBps, so a caller can read
    // it at any time.
    EXPECT_EQ(Dialog.Preset().Description, "");
    EXPECT_EQ(Dialog.Preset().Value, 0);
    EXPECT_EQ(Dialog.Preset().Unit, buBps);

    Dialog.ListView.UserSelect(3);
    EXPECT_TRUE(Dialog.btnOk.Enabled());
    Dialog.ListView.UserSelect(70); // old row unselected, then new one selected
    EXPECT_TRUE(Dialog.btnOk.Enabled());
    // An index of -1 clears the selection, which must disable OK again and empty the preset.
    Dialog.ListView.UserSelect(-1);
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    EXPECT_EQ(Dialog.Preset().Description, "");

    // Enter no longer closes the dialog.
    Host.Expect<TPresetsDialog>([&](TPresetsDialog& D) { UserClick(Boxes, D.btnOk); });
    // The selection was cleared above, so the scripted click meets a disabled OK button and must
    // not count as acceptance.
    EXPECT_FALSE(Dialog.Execute());
}

// The script covers both cases in one opening: a double-click without a selection leaves the
// dialog open, and one on row 51 accepts it.
TEST_F(PresetsDialogTest, DoubleClickPicksTheRowUnderIt) {
    Host.Expect<TPresetsDialog>([&](TPresetsDialog& D) {
        D.ListView.UserDblClick();
        EXPECT_EQ(D.ModalResult, TModalResult::None) << "nothing selected: nothing happens";
        D.ListView.UserSelect(51);
        D.ListView.UserDblClick();
    });
    // The preset is read only after an accepted run, since otherwise the checks below would say
    // nothing about the double-click.
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.Preset().Description, "Ethernet 1000BASE-T");
    EXPECT_EQ(Dialog.Preset().Value, 1);
    // The unit matters here: this row is stored as 1 with buGbps, not as 1000 with buMbps.
    EXPECT_EQ(Dialog.Preset().Unit, buGbps);
}

TEST_F(PresetsDialogTest, CancelReturnsFalse) {
    Host.Expect<TPresetsDialog>([&](TPresetsDialog& D) {
        // A row is selected first, so the false result comes from Cancel and not from an empty
        // selection.
        D.ListView.UserSelect(13);
        UserClick(Boxes, D.btnCancel);
    });
    EXPECT_FALSE(Dialog.Execute());
}

TEST_F(PresetsDialogTest, EachOpeningStartsWithNothingSelected) {
    Dialog.ListView.UserSelect(5);
    // Built while the first dialog still has row 5 selected, which shows that the selection
    // belongs to each dialog object and is not shared through the host.
    TPresetsDialog Again(Host);
    EXPECT_EQ(Again.ListView.ItemIndex(), -1);
    EXPECT_FALSE(Again.btnOk.Enabled());
}

} // namespace
} // namespace zovorad
