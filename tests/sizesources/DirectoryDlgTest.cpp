#include "sizesources/DirectoryDlg.h"

#include "SizeSourceFakes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zovorad {
namespace {

using test::TRecordingMessageBoxes;
using test::TScriptedHost;

constexpr std::int64_t DataTotal = 512'110'190'592;

class DirectoryDialogTest : public testing::Test {
protected:
    void SetUp() override {
        Files.Directories = {"/home/ann/docs", "/home/ann", "/mnt/data", "/mnt/stale"};
        // "/media/cd" is a mount point without a medium: no existing directory.
        Files.VolumeRoots = {"/mnt/data", "/mnt/stale", "/media/cd"};
        Volumes.Volumes = {{"/mnt/data", "drive-harddisk", 1'000, DataTotal, "Data", ""},
                           {"/mnt/stale", "network-server", std::nullopt, std::nullopt, "", ""}};
    }

    // Shows the dialog with Script acting as the user.
    bool Run(TDirectoryDialog& Dialog, std::function<void(TDirectoryDialog&)> Script) {
        Host.Expect<TDirectoryDialog>(std::move(Script));
        return Dialog.Execute();
    }
    void ClickOk(TDirectoryDialog& Dialog) { test::UserClick(Boxes, Dialog.btnOk); }

    // After an OK that failed: the one error message Text, and the dialog
    // still open with what was typed and no size.
    void ExpectKeptOpen(const TDirectoryDialog& D, const std::string& Text,
                        const std::string& Directory, const std::string& Mask) {
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_EQ(Boxes.Messages[0].Text, Text);
        EXPECT_EQ(Boxes.Messages[0].Caption, ApplicationTitle);
        EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        EXPECT_EQ(D.Size(), 0);
        EXPECT_EQ(D.edtDirectory.Text(), Directory);
        EXPECT_EQ(D.edtMask.Text(), Mask);
    }

    test::TFakeFileSystem Files;
    test::TFakeMeasure Measure;
    test::TFakeVolumes Volumes;
    test::TFakePicker Picker;
    TScriptedHost Host;
    TRecordingMessageBoxes Boxes;
    TDirectoryServices Services{Files, Measure, Volumes, Picker};
};

struct TStates {
    bool Ok;
    bool ProcessEnabled;
    bool ProcessChecked;
    bool MaskEnabled;
    bool operator==(const TStates&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TStates& S) {
    return Out << "{ok " << S.Ok << ", box " << S.ProcessEnabled << "/" << S.ProcessChecked
               << ", mask " << S.MaskEnabled << "}";
}

TStates StatesOf(const TDirectoryDialog& Dialog) {
    // The mask's label always follows the mask field.
    EXPECT_EQ(Dialog.lblMask.Enabled(), Dialog.edtMask.Enabled());
    return {Dialog.btnOk.Enabled(), Dialog.chkProcessVolume.Enabled(),
            Dialog.chkProcessVolume.Checked(), Dialog.edtMask.Enabled()};
}

TEST_F(DirectoryDialogTest, FreshDialog) {
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_EQ(Dialog.Caption, "Directory size");
    EXPECT_EQ(Dialog.ClientWidth, 282);
    EXPECT_EQ(Dialog.ClientHeight, 148);
    EXPECT_EQ(Dialog.edtDirectory.Text(), "");
    EXPECT_EQ(Dialog.edtMask.Text(), "*");
    EXPECT_EQ(StatesOf(Dialog), (TStates{false, false, false, true}));
    EXPECT_EQ(Dialog.Size(), 0);
}

TEST_F(DirectoryDialogTest, EnabledStatesFollowTheTypedPath) {
    struct TCase {
        const char* Path;
        TStates States;
    };
    const TCase Cases[] = {
        {"/home/ann/docs", {true, false, false, true}}, // an ordinary directory
        {"/mnt/data", {true, true, false, false}},      // a volume root: its total by default
        {"/home/ann/missing", {false, false, false, true}},
        {"/media/cd", {false, false, false, true}}, // a mount point without a medium
        {"", {false, false, false, true}},
    };
    TDirectoryDialog Dialog(Host, Services);
    for (const TCase& Case : Cases) {
        Dialog.edtDirectory.UserEdit(Case.Path);
        EXPECT_EQ(StatesOf(Dialog), Case.States) << Case.Path;
    }
}

TEST_F(DirectoryDialogTest, OrdinaryDirectoryIsWalkedWithTheMask) {
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann/docs");
        D.edtMask.UserEdit("*.txt");
        ClickOk(D);
    }));
    EXPECT_EQ(Dialog.Size(), 4242);
    ASSERT_EQ(Measure.Calls.size(), 1u);
    EXPECT_EQ(Measure.Calls[0].Directory, "/home/ann/docs");
    EXPECT_EQ(Measure.Calls[0].Mask, "*.txt");
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(DirectoryDialogTest, VolumeRootGivesItsTotalWhateverTheMask) {
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtMask.UserEdit("[a"); // not used, so never found invalid
        D.edtDirectory.UserEdit("/mnt/data");
        ClickOk(D);
    }));
    EXPECT_EQ(Dialog.Size(), DataTotal);
    EXPECT_TRUE(Measure.Calls.empty());
    EXPECT_TRUE(Boxes.Messages.empty());
}

// The walk's count and sizes go with its bytes; a volume measured whole
// gives its used file entries, when it counts them, and no sizes.
TEST_F(DirectoryDialogTest, FilesComeFromTheWalkOrFromTheVolume) {
    Measure.Answer = [](const std::string&, const std::string&) {
        TDirectorySize Size{5000, true, 0, "", 2, {}};
        Size.Sizes.Add(1000);
        Size.Sizes.Add(4000);
        return Size;
    };
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_FALSE(Dialog.Files());
    const auto Measure = [&](const std::string& Path) {
        EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
            D.edtDirectory.UserEdit(Path);
            ClickOk(D);
        }));
    };
    Measure("/home/ann/docs");
    EXPECT_EQ(Dialog.Files(), 2u);
    ASSERT_TRUE(Dialog.FileSizes());
    EXPECT_EQ(Dialog.FileSizes()->TotalBytes(), 5000u);
    EXPECT_EQ(Dialog.FileSizes()->Count[10], 1u);

    Volumes.Volumes[0].UsedEntries = 314;
    Measure("/mnt/data");
    EXPECT_EQ(Dialog.Files(), 314u);
    EXPECT_FALSE(Dialog.FileSizes());

    Volumes.Volumes[0].UsedEntries.reset();
    Measure("/mnt/data");
    EXPECT_FALSE(Dialog.Files());
}

TEST_F(DirectoryDialogTest, CheckedVolumeRootIsWalkedWithTheMask) {
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/mnt/data");
        D.chkProcessVolume.UserClick();
        EXPECT_EQ(StatesOf(D), (TStates{true, true, true, true}));
        D.chkProcessVolume.UserClick();
        EXPECT_EQ(StatesOf(D), (TStates{true, true, false, false}));
        D.chkProcessVolume.UserClick();
        ClickOk(D);
    }));
    EXPECT_EQ(Dialog.Size(), 4242);
    ASSERT_EQ(Measure.Calls.size(), 1u);
    EXPECT_EQ(Measure.Calls[0].Directory, "/mnt/data");
    EXPECT_EQ(Measure.Calls[0].Mask, "*");
}

TEST_F(DirectoryDialogTest, CheckMarkStaysWhenThePathIsNoLongerARoot) {
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/mnt/data");
        D.chkProcessVolume.UserClick();
        D.edtDirectory.UserEdit("/home/ann");
        EXPECT_EQ(StatesOf(D), (TStates{true, false, true, true}));
        // Back on the root, the kept check mark asks for the walk again.
        D.edtDirectory.UserEdit("/mnt/data");
        EXPECT_EQ(StatesOf(D), (TStates{true, true, true, true}));
        D.edtDirectory.UserEdit("/home/ann");
        ClickOk(D);
    }));
    ASSERT_EQ(Measure.Calls.size(), 1u);
    EXPECT_EQ(Measure.Calls[0].Directory, "/home/ann");
}

// An invalid mask is shown by the error box and the dialog stays open with
// everything typed, so that the mask can be corrected; nothing is measured
// as 0 behind the user's back.
TEST_F(DirectoryDialogTest, InvalidMaskKeepsTheDialogOpen) {
    Measure.Answer = [](const std::string&, const std::string& Mask) {
        if (!TFileMask(Mask).Valid()) {
            throw EInvalidMask(Mask, TFileMask(Mask).ErrorPosition());
        }
        return test::Measured(77);
    };
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann/docs");
        D.edtMask.UserEdit("[a");
        ClickOk(D);
        ExpectKeptOpen(D, "'[a' is an invalid mask at (3)", "/home/ann/docs", "[a");

        D.edtMask.UserEdit("[a]*");
        ClickOk(D);
    }));
    EXPECT_EQ(Dialog.Size(), 77);
    EXPECT_EQ(Boxes.Messages.size(), 1u);
}

// A mask that took no file says so, and the size the user had stays: 0
// bytes would look like a measurement.
TEST_F(DirectoryDialogTest, AMaskThatMatchesNothingSaysSo) {
    Measure.Answer = [](const std::string&, const std::string& Mask) {
        return Mask == "*.{c,h}" ? test::Measured(0, 0) : test::Measured(640, 2);
    };
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann/docs");
        D.edtMask.UserEdit("*.{c,h}");
        ClickOk(D);
        ExpectKeptOpen(D,
                       "No file in '/home/ann/docs' matches '*.{c,h}'. Change the mask (several "
                       "masks can be separated by \";\") or the directory.",
                       "/home/ann/docs", "*.{c,h}");
        D.edtMask.UserEdit("*.c;*.h");
        ClickOk(D);
    }));
    EXPECT_EQ(Dialog.Size(), 640);
}

// A mask in use must hold one: OK waits for it. The volume's total needs
// none.
TEST_F(DirectoryDialogTest, AnEmptyMaskKeepsOkDisabled) {
    TDirectoryDialog Dialog(Host, Services);
    Dialog.edtDirectory.UserEdit("/home/ann/docs");
    for (const char* Mask : {"", "   ", ";", " ; ;"}) {
        SCOPED_TRACE(Mask);
        Dialog.edtMask.UserEdit(Mask);
        EXPECT_FALSE(Dialog.btnOk.Enabled());
    }
    Dialog.edtMask.UserEdit(" *.txt ");
    EXPECT_TRUE(Dialog.btnOk.Enabled());
    Dialog.edtMask.UserEdit("");
    Dialog.edtDirectory.UserEdit("/mnt/data");
    EXPECT_EQ(StatesOf(Dialog), (TStates{true, true, false, false}));
    Dialog.chkProcessVolume.UserClick();
    EXPECT_EQ(StatesOf(Dialog), (TStates{false, true, true, true}));
}

// "~" stands for the home folder, alone or at the start of a path; the
// text stays as typed.
TEST_F(DirectoryDialogTest, TildeIsTheHomeFolder) {
    Services.HomeFolder = "/home/ann";
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("~/docs");
        EXPECT_TRUE(D.btnOk.Enabled());
        EXPECT_EQ(D.Folder(), "/home/ann/docs");
        ClickOk(D);
    }));
    ASSERT_EQ(Measure.Calls.size(), 1u);
    EXPECT_EQ(Measure.Calls[0].Directory, "/home/ann/docs");
    EXPECT_EQ(Dialog.edtDirectory.Text(), "~/docs");

    Dialog.edtDirectory.UserEdit("~");
    EXPECT_EQ(Dialog.Folder(), "/home/ann");
    EXPECT_TRUE(Dialog.btnOk.Enabled());
    Dialog.edtDirectory.UserEdit("~ann/docs"); // another user's home is not guessed
    EXPECT_EQ(Dialog.Folder(), "~ann/docs");
    EXPECT_FALSE(Dialog.btnOk.Enabled());
}

// The walk's progress shows sizes in the window's multiples.
TEST_F(DirectoryDialogTest, TheProgressFollowsTheMultiples) {
    TDirectoryDialog Dialog(Host, Services);
    Dialog.SetMultiples(TMultiples::Decimal);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann/docs");
        ClickOk(D);
    }));
    EXPECT_EQ(Measure.Multiples, TMultiples::Decimal);
}

TEST_F(DirectoryDialogTest, InvalidMaskThenCancelReturnsFalse) {
    Measure.Answer = [](const std::string&, const std::string& Mask) -> TDirectorySize {
        throw EInvalidMask(Mask, 3);
    };
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_FALSE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann/docs");
        D.edtMask.UserEdit("[a");
        ClickOk(D);
        test::UserClick(Boxes, D.btnCancel);
    }));
    EXPECT_EQ(Dialog.Size(), 0);
}

// The user cancelled the walk from its progress window: the dialog stays
// as it was, with no message.
TEST_F(DirectoryDialogTest, CancelledWalkChangesNothing) {
    int Calls = 0;
    Measure.Answer = [&](const std::string&, const std::string&) {
        if (++Calls == 1) {
            throw EAbort();
        }
        return test::Measured(1000);
    };
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann/docs");
        D.edtMask.UserEdit("*.doc");
        ClickOk(D);
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        EXPECT_EQ(D.Size(), 0);
        EXPECT_TRUE(Boxes.Messages.empty());
        EXPECT_EQ(D.edtMask.Text(), "*.doc");
        EXPECT_EQ(StatesOf(D), (TStates{true, false, false, true}));
        ClickOk(D); // measured in full this time
    }));
    EXPECT_EQ(Dialog.Size(), 1000);
}

// A volume whose space cannot be read gives no size of -1 (which the window
// would show as 0): the user is told and the dialog stays open.
TEST_F(DirectoryDialogTest, UnreadableVolumeIsReportedAndKeepsTheDialogOpen) {
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_FALSE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/mnt/stale");
        ClickOk(D);
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_EQ(Boxes.Messages[0].Text, "Cannot read the size of the volume '/mnt/stale'.");
        EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        test::UserClick(Boxes, D.btnCancel);
    }));
    EXPECT_EQ(Dialog.Size(), 0);
}

// A directory that cannot be read would measure as 0 bytes, like an empty
// one: the user is told which, and keeps the dialog with what was typed.
TEST_F(DirectoryDialogTest, UnreadableDirectoryIsNamedAndKeepsTheDialogOpen) {
    Measure.Answer = [](const std::string& Directory, const std::string&) {
        return Directory == "/home/ann/docs" ? test::Unreadable() : test::Measured(9);
    };
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann/docs");
        D.edtMask.UserEdit("*.odt");
        ClickOk(D);
        ExpectKeptOpen(D, "Cannot read the directory '/home/ann/docs'.", "/home/ann/docs",
                       "*.odt");

        D.edtDirectory.UserEdit("/home/ann");
        ClickOk(D);
    }));
    EXPECT_EQ(Dialog.Size(), 9);
    EXPECT_EQ(Dialog.LeftOutFolders(), 0);
    EXPECT_EQ(Boxes.Messages.size(), 1u);
}

// Folders below that could not be read do not stop the measurement: the
// size is taken, and what was left out goes with it to the caller.
TEST_F(DirectoryDialogTest, LeftOutFoldersGoWithTheSize) {
    Measure.Answer = [](const std::string&, const std::string&) {
        return TDirectorySize{500, true, 3, "/home/ann/docs/a", 4};
    };
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_TRUE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann/docs");
        ClickOk(D);
    }));
    EXPECT_EQ(Dialog.Size(), 500);
    EXPECT_EQ(Dialog.LeftOutFolders(), 3);
    EXPECT_EQ(Dialog.FirstLeftOut(), "/home/ann/docs/a");
    EXPECT_TRUE(Boxes.Messages.empty()); // told by the caller, after the dialog
}

TEST(LeftOutFoldersTextTest, CountsTheFoldersAndNamesTheFirst) {
    EXPECT_EQ(LeftOutFoldersText(1, "/srv/a b"),
              "1 folder could not be read and is left out of the size: '/srv/a b'.");
    EXPECT_EQ(LeftOutFoldersText(12, "/srv/x"),
              "12 folders could not be read and are left out of the size; the first is "
              "'/srv/x'.");
}

TEST_F(DirectoryDialogTest, BrowseReplacesThePathOrChangesNothing) {
    TDirectoryDialog Dialog(Host, Services);
    Dialog.edtDirectory.UserEdit("/home/ann/missing");

    Picker.Confirm = false;
    Picker.Choice = "/mnt/data";
    Dialog.btnBrowse.Click();
    EXPECT_EQ(Dialog.edtDirectory.Text(), "/home/ann/missing");
    EXPECT_EQ(StatesOf(Dialog), (TStates{false, false, false, true}));

    Picker.Confirm = true;
    Dialog.btnBrowse.Click();
    EXPECT_EQ(Dialog.edtDirectory.Text(), "/mnt/data");
    EXPECT_EQ(StatesOf(Dialog), (TStates{true, true, false, false}));
    EXPECT_EQ(Picker.Starts, (std::vector<std::string>{"/home/ann/missing", "/home/ann/missing"}));
}

TEST_F(DirectoryDialogTest, CancelLeavesSizeZero) {
    TDirectoryDialog Dialog(Host, Services);
    EXPECT_FALSE(Run(Dialog, [&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann/docs");
        test::UserClick(Boxes, D.btnCancel);
    }));
    EXPECT_EQ(Dialog.Size(), 0);
    EXPECT_TRUE(Measure.Calls.empty());
}

} // namespace
} // namespace zovorad
