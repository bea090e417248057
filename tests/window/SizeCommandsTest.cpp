// The main window's local file, volume and directory commands with the real
// dialogs, a scripted user and substitutes for the file system and volumes.
#include "forms/BusyRunner.h"
#include "sizesources/SizeSources.h"
#include "sizesources/VolumesDlg.h"
#include "tests/sizesources/RemoteFakes.h"
#include "tests/sizesources/SizeSourceFakes.h"
#include "tests/support/TestSupport.h"
#include "tests/window/WindowTestSupport.h"
#include "window/EstimatorForm.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace zovorad {
namespace {

using test::Results;
using test::Snapshot;
using test::TFixedWidthMeasure;
using test::TRecordingMessageBoxes;
using test::TScriptedHost;
using test::UserClick;

// A scripted file-open dialog.
class TScriptedFilePicker : public IFilePicker {
public:
    bool PickFile(std::string& FileName) override {
        ++Opened;
        if (Chosen.empty()) {
            return false; // cancelled
        }
        FileName = Chosen;
        return true;
    }

    std::string Chosen;
    int Opened = 0;
};

class SizeCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        Files.Files = {{"/home/ann/empty", 0},
                       {"/home/ann/disk.img", 5'368'709'120},
                       {"/home/ann/movie.mkv", 734'003'200}};
        Files.Directories = {"/home/ann"};
        Volumes.Volumes = {
            {"/", "drive-harddisk", 52'613'349'376, 250'790'436'864, "", "File System"}};
    }

    void Type(TNumericField& Field, const std::string& Text) {
        ASSERT_TRUE(Field.UserEdit(Text)) << Field.Name << " refused " << Text;
        Field.UserFinishEdit();
    }
    static std::string Unit(const TComboBox& List) {
        return List.ItemIndex() < 0 ? std::string() : List.Items()[List.ItemIndex()];
    }
    // An estimate the user set up: 700 MB over 8 Mbps.
    void TypeInputs() {
        Form.cbSizeUnit.UserSelect(2);
        Type(Form.edtDataSize, "700");
        Type(Form.edtBandwidth, "8");
    }
    // The size input and results as typing Count bytes in "B" gives them.
    test::TResults ResultsForBytes(const std::string& Count) {
        TEstimatorForm Other(Services);
        Other.cbSizeUnit.UserSelect(0);
        Type(Other.edtDataSize, Count);
        Type(Other.edtBandwidth, "8");
        return Results(Other);
    }
    void ExpectBytes(const std::string& Count) {
        EXPECT_EQ(Unit(Form.cbSizeUnit), "B");
        EXPECT_EQ(Form.edtDataSize.Decimals(), 0);
        EXPECT_EQ(Form.edtDataSize.Value(), std::stold(Count));
        EXPECT_EQ(Results(Form), ResultsForBytes(Count));
    }

    test::TFakeFileSystem Files;
    test::TFakeMeasure Measure;
    test::TFakeVolumes Volumes;
    test::TFakePicker Picker;
    TRecordingMessageBoxes Boxes;
    TFixedWidthMeasure TextMeasure;
    TLocaleSeparators Locale{".", ","};
    TScriptedHost Host;
    TScriptedFilePicker FilePicker;
    test::TFakeFactory Http;
    TInlineBusyRunner Runner;
    TSizeSources Sources{{Host, Boxes, Files, Measure, Volumes, Picker, FilePicker, Http, Runner}};
    TEstimatorServices Services{Boxes, TextMeasure, Locale, Host, &Sources, nullptr};
    TEstimatorForm Form{Services};
};

TEST_F(SizeCommandsTest, LocalFileSetsItsFullSizeInBytes) {
    for (const char* Count : {"734003200", "5368709120"}) {
        TypeInputs();
        FilePicker.Chosen =
            std::string("/home/ann/") + (Count[0] == '7' ? "movie.mkv" : "disk.img");
        Form.miLocalFile.Click();
        ExpectBytes(Count);
    }
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(SizeCommandsTest, EmptyFileEmptiesTheResults) {
    TypeInputs();
    FilePicker.Chosen = "/home/ann/empty";
    Form.miLocalFile.Click();
    ExpectBytes("0");
    EXPECT_EQ(Form.edtEstimatedTime.Text(), "");
}

TEST_F(SizeCommandsTest, UnreadableFileIsReportedAndChangesNothing) {
    TypeInputs();
    const std::string Before = Snapshot(Form);
    FilePicker.Chosen = "/root/locked";
    Form.miLocalFile.Click();
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, "Cannot read the size of '/root/locked'.");
    EXPECT_EQ(Boxes.Messages[0].Caption, ApplicationTitle);
    EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Snapshot(Form), Before);
}

TEST_F(SizeCommandsTest, VolumeRowIsPutInBytes) {
    TypeInputs();
    Host.Expect<TVolumesDialog>([&](TVolumesDialog& D) {
        D.ListView.UserSelect(2); // Used
        UserClick(Boxes, D.btnOk);
    });
    Form.miVolume.Click();
    ExpectBytes("198177087488");
}

TEST_F(SizeCommandsTest, DirectoryTreeIsPutInBytes) {
    TypeInputs();
    Measure.Answer = [](const std::string&, const std::string&) { return test::Measured(123'456); };
    Host.Expect<TDirectoryDialog>([&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann");
        UserClick(Boxes, D.btnOk);
    });
    Form.miDirectory.Click();
    ExpectBytes("123456");
    EXPECT_TRUE(Boxes.Messages.empty());
}

// A tree of more than 10^15 bytes is taken to its last byte.
TEST_F(SizeCommandsTest, ALargeTreeIsPutInBytesToItsLastDigit) {
    TypeInputs();
    Measure.Answer = [](const std::string&, const std::string&) {
        return test::Measured(1'154'487'209'164'800);
    };
    Host.Expect<TDirectoryDialog>([&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann");
        UserClick(Boxes, D.btnOk);
    });
    Form.miDirectory.Click();
    ExpectBytes("1154487209164800");
    EXPECT_EQ(Form.edtDataSize.Text(), "1154487209164800");
    EXPECT_EQ(Form.edtContentLength.Text(), "1,154,487,209,164,800 Bytes");
}

// The size of what could be read is taken; then the user is told that it
// is short, and by which folders.
TEST_F(SizeCommandsTest, LeftOutFoldersAreToldAfterTheSizeIsTaken) {
    TypeInputs();
    Measure.Answer = [](const std::string&, const std::string&) {
        return TDirectorySize{2'048, true, 2, "/home/ann/private", 3};
    };
    Host.Expect<TDirectoryDialog>([&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann");
        UserClick(Boxes, D.btnOk);
    });
    Form.miDirectory.Click();
    ExpectBytes("2048");
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, LeftOutFoldersText(2, "/home/ann/private"));
    EXPECT_EQ(Boxes.Messages[0].Caption, ApplicationTitle);
    EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
}

// Cancelling the file-open dialog or either size dialog, also after a
// cancelled walk or a rejected mask, leaves everything as it was, the size
// unit included.
TEST_F(SizeCommandsTest, CancellingAnySourceChangesNothing) {
    TypeInputs();
    const std::string Before = Snapshot(Form);

    FilePicker.Chosen.clear();
    Form.miLocalFile.Click();
    EXPECT_EQ(FilePicker.Opened, 1);

    Host.Expect<TVolumesDialog>([&](TVolumesDialog& D) {
        D.ListView.UserSelect(0);
        UserClick(Boxes, D.btnCancel);
    });
    Form.miVolume.Click();

    int Walks = 0;
    Measure.Answer = [&](const std::string&, const std::string& Mask) -> TDirectorySize {
        if (++Walks == 1) {
            throw EAbort(); // the user stopped the walk
        }
        throw EInvalidMask(Mask, 3);
    };
    Host.Expect<TDirectoryDialog>([&](TDirectoryDialog& D) {
        D.edtDirectory.UserEdit("/home/ann");
        UserClick(Boxes, D.btnOk);
        D.edtMask.UserEdit("[a");
        UserClick(Boxes, D.btnOk);
        UserClick(Boxes, D.btnCancel);
    });
    Form.miDirectory.Click();

    EXPECT_EQ(Host.Shown, 2);
    EXPECT_EQ(Walks, 2);
    EXPECT_EQ(Snapshot(Form), Before);
    EXPECT_EQ(Unit(Form.cbSizeUnit), "MB");
    ASSERT_EQ(Boxes.Messages.size(), 1u); // the mask error, from the dialog
}

// The directory dialog opens with the folder and mask of its last
// measurement, which join the stored choices; a cancelled one changes
// nothing. The volume dialog and the walk's progress show sizes in the
// multiples in force.
TEST_F(SizeCommandsTest, TheDirectoryDialogOpensWithTheLastFolderAndMask) {
    Files.Directories.insert("/home/ann/src");
    std::vector<std::string> Offered;
    const auto Open = [&](const std::string& Folder, const std::string& Mask, bool Cancel) {
        Host.Expect<TDirectoryDialog>([&](TDirectoryDialog& D) {
            Offered.push_back(D.edtDirectory.Text() + "|" + D.edtMask.Text());
            D.edtDirectory.UserEdit(Folder);
            D.edtMask.UserEdit(Mask);
            UserClick(Boxes, Cancel ? D.btnCancel : D.btnOk);
        });
        Form.miDirectory.Click();
    };
    Open("/home/ann/src", "*.c; *.h", false);
    Open("/home/ann", "*.txt", true);
    Open("/home/ann", "*", false);
    EXPECT_EQ(Offered, (std::vector<std::string>{"|*", "/home/ann/src|*.c; *.h",
                                                 "/home/ann/src|*.c; *.h"}));
    EXPECT_EQ(Form.Choices().Folder, "/home/ann");
    EXPECT_EQ(Form.Choices().Mask, "*");
    EXPECT_EQ(Measure.Multiples, TMultiples::Binary);

    Form.chkDecimalUnits.UserClick();
    Open("/home/ann", "*", false);
    EXPECT_EQ(Measure.Multiples, TMultiples::Decimal);
    Host.Expect<TVolumesDialog>([&](TVolumesDialog& D) {
        EXPECT_EQ(D.ListView.Item(0).SubItems.at(0), "250.79 GB");
        UserClick(Boxes, D.btnCancel);
    });
    Form.miVolume.Click();
}

} // namespace
} // namespace zovorad
