#include "sizesources/VolumesDlg.h"

#include "SizeSourceFakes.h"
#include "core/ByteSizeTexts.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zovorad {
namespace {

using test::TFakeVolumes;
using test::TRecordingMessageBoxes;
using test::TScriptedHost;

class VolumesDialogTest : public testing::Test {
protected:
    void SetUp() override {
        Volumes.Volumes = {
            {"/", "drive-harddisk", 52'613'349'376, 250'790'436'864, "", "File System"},
            // A card reader without a card: never listed.
            {"/media/card", "drive-removable-media", std::nullopt, std::nullopt, "", "card"},
            {"/mnt/data", "drive-harddisk", 1'073'741'824, 2'000'398'934'016, "Data", "data"},
            {"/mnt/nas", "network-server", 0, 0, "", "nas:/export"},
        };
    }

    bool Run(TVolumesDialog& Dialog, std::function<void(TVolumesDialog&)> Script) {
        Host.Expect<TVolumesDialog>(std::move(Script));
        return Dialog.Execute();
    }

    static std::vector<std::string> Captions(const TListView& List) {
        std::vector<std::string> Result;
        for (int I = 0; I < List.Count(); ++I) {
            Result.push_back(List.Item(I).Caption + "=" + List.Item(I).SubItems.at(0));
        }
        return Result;
    }

    TFakeVolumes Volumes;
    TScriptedHost Host;
    TRecordingMessageBoxes Boxes;
};

TEST_F(VolumesDialogTest, FreshDialogShowsTheFirstReadyVolume) {
    TVolumesDialog Dialog(Host, Volumes);
    EXPECT_EQ(Dialog.Caption, "Volume size");
    EXPECT_EQ(Dialog.ClientWidth, 282);
    EXPECT_EQ(Dialog.ClientHeight, 134);

    EXPECT_EQ(Dialog.cbVolumes.Items(),
              (std::vector<std::string>{"File System (/)", "Data (/mnt/data)",
                                        "nas:/export (/mnt/nas)"}));
    EXPECT_EQ(Dialog.cbVolumes.Pictures(),
              (std::vector<std::string>{"drive-harddisk", "drive-harddisk", "network-server"}));
    EXPECT_TRUE(Dialog.cbVolumes.Enabled());
    EXPECT_EQ(Dialog.cbVolumes.ItemIndex(), 0);

    EXPECT_EQ(Captions(Dialog.ListView),
              (std::vector<std::string>{"Total=" + FormatByteSize(250'790'436'864, -1),
                                        "Free=" + FormatByteSize(52'613'349'376, -1),
                                        "Used=" + FormatByteSize(198'177'087'488, -1)}));
    EXPECT_EQ(Dialog.ListView.ItemIndex(), -1);
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    EXPECT_EQ(Dialog.ListView.Columns.size(), 2u);
    EXPECT_EQ(Dialog.Size(), 0);
}

// With decimal units the rows count in thousands, also after another
// volume is chosen; the byte counts behind them stay exact.
TEST_F(VolumesDialogTest, RowsFollowTheMultiples) {
    TVolumesDialog Dialog(Host, Volumes);
    Dialog.SetMultiples(TMultiples::Decimal);
    EXPECT_EQ(Captions(Dialog.ListView),
              (std::vector<std::string>{"Total=250.79 GB", "Free=52.61 GB", "Used=198.18 GB"}));
    Dialog.cbVolumes.UserSelect(1);
    EXPECT_EQ(Captions(Dialog.ListView),
              (std::vector<std::string>{"Total=2 TB", "Free=1.07 GB", "Used=2.00 TB"}));
    EXPECT_EQ(static_cast<TVolumeSizeItem&>(Dialog.ListView.Item(0)).RawSize, 2'000'398'934'016);
}

TEST_F(VolumesDialogTest, EachRowGivesItsExactByteCount) {
    const std::int64_t Expected[] = {2'000'398'934'016, 1'073'741'824,
                                     2'000'398'934'016 - 1'073'741'824};
    for (int Row = 0; Row < 3; ++Row) {
        TVolumesDialog Dialog(Host, Volumes);
        EXPECT_TRUE(Run(Dialog, [&](TVolumesDialog& D) {
            D.cbVolumes.UserSelect(1);
            D.ListView.UserSelect(Row);
            EXPECT_TRUE(D.btnOk.Enabled());
            test::UserClick(Boxes, D.btnOk);
        }));
        EXPECT_EQ(Dialog.Size(), Expected[Row]) << Row;
    }
}

TEST_F(VolumesDialogTest, OkGivesTheUsedFileEntriesOfTheChosenVolume) {
    Volumes.Volumes[2].UsedEntries = 81'920;
    // Only the used space holds the files already on the volume: Total and
    // Free leave the file count alone.
    const struct {
        int Drive;
        int Row; // Total, Free, Used
        std::optional<std::uint64_t> Entries;
    } Cases[] = {
        {1, 2, 81'920},      {1, 0, std::nullopt}, {1, 1, std::nullopt},
        {0, 2, std::nullopt}, // not counted there
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Drive << " " << Case.Row);
        TVolumesDialog Dialog(Host, Volumes);
        EXPECT_TRUE(Run(Dialog, [&](TVolumesDialog& D) {
            D.cbVolumes.UserSelect(Case.Drive);
            D.ListView.UserSelect(Case.Row);
            test::UserClick(Boxes, D.btnOk);
        }));
        EXPECT_EQ(Dialog.FileEntries(), Case.Entries);
    }
}

// Total is the file system's size; the free blocks reserved for the system
// are neither used nor free to the user, and the list's hint names them.
TEST_F(VolumesDialogTest, TheReservedPartIsNamedInTheHint) {
    Volumes.Volumes[0].Reserved = 13'207'024'435; // 12.30 GB
    TVolumesDialog Dialog(Host, Volumes);
    EXPECT_EQ(static_cast<TVolumeSizeItem&>(Dialog.ListView.Item(0)).RawSize, 250'790'436'864);
    EXPECT_EQ(static_cast<TVolumeSizeItem&>(Dialog.ListView.Item(2)).RawSize,
              250'790'436'864 - 52'613'349'376 - 13'207'024'435);
    EXPECT_EQ(Dialog.ListView.Hint(), "Total is the file system's size, of which 12.3 GB "
                                      "reserved for the system: neither used nor free to you.");
    Dialog.SetMultiples(TMultiples::Decimal);
    EXPECT_EQ(Dialog.ListView.Hint(), "Total is the file system's size, of which 13.21 GB "
                                      "reserved for the system: neither used nor free to you.");
    Dialog.cbVolumes.UserSelect(1); // nothing reserved
    EXPECT_EQ(Dialog.ListView.Hint(), "");
}

TEST_F(VolumesDialogTest, DoubleClickActsAsOkOnlyWithASelectedRow) {
    TVolumesDialog Dialog(Host, Volumes);
    EXPECT_TRUE(Run(Dialog, [&](TVolumesDialog& D) {
        D.ListView.UserDblClick();
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        D.ListView.UserSelect(1);
        D.ListView.UserDblClick();
    }));
    EXPECT_EQ(Dialog.Size(), 52'613'349'376);
}

TEST_F(VolumesDialogTest, ChoosingAnotherVolumeKeepsTheKindOfRow) {
    TVolumesDialog Dialog(Host, Volumes);
    Dialog.ListView.UserSelect(1); // Free
    Dialog.cbVolumes.UserSelect(1);
    EXPECT_EQ(Dialog.ListView.ItemIndex(), 1);
    EXPECT_EQ(Dialog.ListView.Item(1).SubItems.at(0), FormatByteSize(1'073'741'824, -1));
    EXPECT_TRUE(Dialog.btnOk.Enabled());
}

TEST_F(VolumesDialogTest, RefreshKeepsThePositionWhileItExists) {
    TVolumesDialog Dialog(Host, Volumes);
    Dialog.cbVolumes.UserSelect(2);
    // The card is inserted: four volumes now, the third position is kept
    // although it now names another volume.
    Volumes.Volumes[1].Free = 10;
    Volumes.Volumes[1].Total = 20;
    Dialog.btnRefresh.Click();
    ASSERT_EQ(Dialog.cbVolumes.Items().size(), 4u);
    EXPECT_EQ(Dialog.cbVolumes.ItemIndex(), 2);
    EXPECT_EQ(Dialog.Drives().at(2).Key, "/mnt/data");

    // Two volumes gone: the third position no longer exists.
    Volumes.Volumes[1].Total.reset();
    Volumes.Volumes[3].Total.reset();
    Dialog.btnRefresh.Click();
    ASSERT_EQ(Dialog.cbVolumes.Items().size(), 2u);
    EXPECT_EQ(Dialog.cbVolumes.ItemIndex(), 0);
    EXPECT_EQ(Dialog.ListView.Item(0).SubItems.at(0), FormatByteSize(250'790'436'864, -1));
}

TEST_F(VolumesDialogTest, CancelAfterSelectingReturnsFalse) {
    TVolumesDialog Dialog(Host, Volumes);
    EXPECT_FALSE(Run(Dialog, [&](TVolumesDialog& D) {
        D.ListView.UserSelect(2);
        test::UserClick(Boxes, D.btnCancel);
    }));
    EXPECT_EQ(Dialog.Size(), 0);
}

// A volume that stops answering after the list was built shows
// "unavailable" and cannot be confirmed.
TEST_F(VolumesDialogTest, VolumeThatBecameUnreadableCannotBeConfirmed) {
    TVolumesDialog Dialog(Host, Volumes);
    EXPECT_FALSE(Run(Dialog, [&](TVolumesDialog& D) {
        D.ListView.UserSelect(0);
        Volumes.Volumes[3].Total.reset();
        D.cbVolumes.UserSelect(2);
        EXPECT_EQ(Captions(D.ListView),
                  (std::vector<std::string>{"Total=unavailable", "Free=unavailable",
                                            "Used=unavailable"}));
        EXPECT_EQ(static_cast<TVolumeSizeItem&>(D.ListView.Item(0)).RawSize, -1);
        EXPECT_FALSE(D.btnOk.Enabled());
        D.ListView.UserSelect(2);
        EXPECT_FALSE(D.btnOk.Enabled());
        D.ListView.UserDblClick();
        test::UserClick(Boxes, D.btnOk);
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        // Back on a readable volume the selection is usable again.
        D.cbVolumes.UserSelect(0);
        EXPECT_TRUE(D.btnOk.Enabled());
        test::UserClick(Boxes, D.btnCancel);
    }));
    EXPECT_EQ(Dialog.Size(), 0);
}

TEST_F(VolumesDialogTest, NoVolumeMeansNothingToConfirm) {
    Volumes.Volumes.clear();
    TVolumesDialog Dialog(Host, Volumes);
    EXPECT_TRUE(Dialog.cbVolumes.Items().empty());
    EXPECT_FALSE(Dialog.cbVolumes.Enabled());
    EXPECT_EQ(Dialog.ListView.Count(), 0);
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    Dialog.ListView.UserDblClick();
    Dialog.btnRefresh.Click();
    EXPECT_EQ(Dialog.ListView.Count(), 0);
    EXPECT_FALSE(Dialog.btnOk.Enabled());
}

} // namespace
} // namespace zovorad
