// The data size commands of the native program driven as a user drives
// them: the system's file-open dialog and folder picker, and the directory,
// volume and remote file dialogs, their long work run at once by a
// stand-in for the progress window.
#include "platform/win32/Win32DialogViews.h"
#include "platform/windows/WindowsVolumes.h"
#include "sizesources/RemoteDlg.h"
#include "sizesources/VolumesDlg.h"
#include "tests/forms/WorkFakes.h"
#include "tests/gui/win32/Win32Driver.h"
#include "tests/platform/HttpTestServer.h"
#include "tests/platform/windows/WindowsTempTree.h"

#include <gtest/gtest.h>

#include <string>

using namespace zovorad;
using test::TWin32Session;
using test::TWindowDriver;

namespace {

const auto* const Environment = ::testing::AddGlobalTestEnvironment(new test::TWin32TestEnvironment);

// A session whose long work runs at once, recorded, and whose requests go
// straight to the loopback servers.
class TSizeSession : public TWin32Session {
public:
    // The program holds the runner from its start; the runner is built
    // after it, before any work runs.
    explicit TSizeSession(IFilePicker* Picker = nullptr) : TWin32Session(Options(&Runner, Picker)) {
        // A bandwidth, so that a size shows its results.
        Type("edtBandwidth", "1");
    }

    void VerifySizeUnchanged() {
        EXPECT_EQ(Text("cbSizeUnit"), "MB");
        EXPECT_EQ(Text("edtDataSize"), "0.00");
        EXPECT_EQ(Text("edtContentLength"), "");
    }
    void VerifySizeInBytes(std::int64_t Bytes) {
        EXPECT_EQ(Text("cbSizeUnit"), "B");
        EXPECT_EQ(Text("edtDataSize"), std::to_string(Bytes));
    }

    test::TFakeWorkRunner Runner;

private:
    static TWin32ZovoradOptions Options(IWorkRunner* Runner, IFilePicker* Picker) {
        TWin32ZovoradOptions Result;
        Result.Runner = Runner;
        Result.FilePicker = Picker;
        Result.Http.NoProxy = true;
        return Result;
    }
};

// A file-open dialog whose choice is a file that is gone by the time its
// size is read.
class TVanishedFilePicker : public IFilePicker {
public:
    explicit TVanishedFilePicker(std::string Name) : FName(std::move(Name)) {}
    bool PickFile(std::string& FileName) override {
        FileName = FName;
        return true;
    }

private:
    std::string FName;
};

} // namespace

// --- Local file ---------------------------------------------------------------

TEST(Win32SizeSources, LocalFileThroughTheSystemsOpenDialog) {
    test::TWindowsTempTree Tree;
    Tree.File("data.bin", 123456);
    TSizeSession S;
    // Cancelled: nothing changes.
    test::WhenWindowShows(L"Open", [](HWND Dialog) {
        PostMessageW(Dialog, WM_COMMAND, IDCANCEL, 0);
    });
    S.ChooseCommand("miLocalFile");
    S.VerifySizeUnchanged();

    test::WhenWindowShows(L"Open", [&](HWND Dialog) {
        test::ChooseInFileDialog(Dialog, Tree.Path("data.bin"));
    });
    S.ChooseCommand("miLocalFile");
    S.VerifySizeInBytes(123456);
    EXPECT_EQ(S.Text("edtContentLength"), "123,456 Bytes");
    EXPECT_TRUE(S.Boxes.Messages.empty());
}

TEST(Win32SizeSources, LocalFileWhoseSizeCannotBeReadIsNamed) {
    test::TWindowsTempTree Tree;
    TVanishedFilePicker Picker(Tree.Path("gone.bin"));
    TSizeSession S(&Picker);
    S.ChooseCommand("miLocalFile");
    ASSERT_EQ(S.Boxes.Messages.size(), 1u);
    EXPECT_EQ(S.Boxes.Messages[0].Text, "Cannot read the size of '" + Tree.Path("gone.bin") + "'.");
    EXPECT_EQ(S.Boxes.Messages[0].Icon, TMsgIcon::Error);
    S.VerifySizeUnchanged();
}

// --- Directory ----------------------------------------------------------------

TEST(Win32SizeSources, DirectoryTreeFromTheMenu) {
    test::TWindowsTempTree Tree;
    Tree.File("a.txt", 1000);
    Tree.File("b.dat", 2345);
    Tree.File("README", 7);
    Tree.Dir("sub");
    Tree.File("sub\\c.txt", 50000);
    struct TCase {
        const char* Mask; // nullptr: the fresh dialog's
        bool PressEnter;
        std::int64_t Bytes;
    };
    const TCase Cases[] = {
        {"*.txt", false, 51000},
        // Several masks, blanks around them: a file counts once.
        {" *.txt; README;a*", false, 51007},
        // The fresh dialog's "*" counts every file, README too.
        {nullptr, true, 53352},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Mask ? C.Mask : "fresh mask");
        TSizeSession S;
        S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
            EXPECT_EQ(Narrow(WindowText(Dialog.Handle())), "Directory size");
            EXPECT_FALSE(D.Enabled("btnOk"));
            EXPECT_FALSE(D.Enabled("chkProcessVolume"));
            EXPECT_EQ(D.Text("edtMask"), "*");
            EXPECT_EQ(GetFocus(), D.Find("edtDirectory"));
            D.Type("edtDirectory", Tree.Root);
            EXPECT_TRUE(D.Enabled("btnOk"));
            EXPECT_FALSE(D.Enabled("chkProcessVolume")); // no volume's root
            if (C.Mask) {
                D.Type("edtMask", C.Mask);
            }
            if (C.PressEnter) {
                D.Focus("edtMask");
                EXPECT_TRUE(D.DialogKey(VK_RETURN));
            } else {
                D.Click("btnOk");
            }
            EXPECT_EQ(Dialog.Form().ModalResult, TModalResult::Ok);
        });
        S.ChooseCommand("miDirectory");
        EXPECT_TRUE(S.DialogShown);
        S.VerifySizeInBytes(C.Bytes);
        // The walk ran as long work, its progress in the user's words.
        EXPECT_EQ(S.Runner.Messages, std::vector<std::string>{"Measuring the directory..."});
        ASSERT_FALSE(S.Runner.Reports.empty());
        EXPECT_EQ(S.Runner.Reports.front(), Tree.Root + "; 0; 0 bytes (-1)");
        EXPECT_TRUE(S.Boxes.Messages.empty());
    }
}

// The walk's failure reaches the user as any failure of the dialog does,
// and nothing typed is lost.
TEST(Win32SizeSources, DirectoryInvalidMaskIsReportedAndKeepsTheDialog) {
    test::TWindowsTempTree Tree;
    Tree.File("a.txt", 1);
    TSizeSession S;
    S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
        D.Type("edtDirectory", Tree.Root);
        D.Type("edtMask", "[a");
        D.Click("btnOk");
        EXPECT_EQ(Dialog.Form().ModalResult, TModalResult::None);
        ASSERT_EQ(S.Boxes.Messages.size(), 1u);
        EXPECT_NE(S.Boxes.Messages[0].Text.find("invalid mask"), std::string::npos)
            << S.Boxes.Messages[0].Text;
        EXPECT_EQ(D.Text("edtDirectory"), Tree.Root);
        EXPECT_EQ(D.Text("edtMask"), "[a");
        D.Click("btnCancel");
    });
    S.ChooseCommand("miDirectory");
    EXPECT_TRUE(S.DialogShown);
    S.VerifySizeUnchanged();
}

// --- Folder picker ------------------------------------------------------------

TEST(Win32SizeSources, BrowsePicksAFolderStartingAtTheText) {
    test::TWindowsTempTree Tree;
    Tree.Dir("chosen");
    Tree.File("chosen\\x.txt", 77);
    TSizeSession S;
    S.OnNextDialog([&](TWin32Dialog&, TWindowDriver& D) {
        D.Type("edtDirectory", Tree.Root);
        // Cancelling the picker changes nothing.
        test::WhenWindowShows(L"Select directory", [](HWND Picker) {
            PostMessageW(Picker, WM_COMMAND, IDCANCEL, 0);
        });
        D.Click("btnBrowse");
        EXPECT_EQ(D.Text("edtDirectory"), Tree.Root);

        // Choosing a folder puts its path into the field.
        test::WhenWindowShows(L"Select directory", [&](HWND Picker) {
            test::ChooseInFileDialog(Picker, Tree.Path("chosen"));
        });
        D.Click("btnBrowse");
        EXPECT_EQ(D.Text("edtDirectory"), Tree.Path("chosen"));
        EXPECT_TRUE(D.Enabled("btnOk"));
        D.Click("btnOk");
    });
    S.ChooseCommand("miDirectory");
    EXPECT_TRUE(S.DialogShown);
    S.VerifySizeInBytes(77);
}

// --- Volume -------------------------------------------------------------------

TEST(Win32SizeSources, VolumeFromTheMenu) {
    for (bool DoubleClick : {false, true}) {
        SCOPED_TRACE(DoubleClick ? "double click on the row" : "row and OK");
        TSizeSession S;
        std::int64_t Total = -1;
        S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
            EXPECT_EQ(Narrow(WindowText(Dialog.Handle())), "Volume size");
            auto& Form = dynamic_cast<TVolumesDialog&>(Dialog.Form());
            HWND Drives = D.Find("cbVolumes");
            EXPECT_GE(SendMessageW(Drives, CB_GETCOUNT, 0, 0), 1); // C: at least
            EXPECT_TRUE(D.Enabled("cbVolumes"));
            EXPECT_EQ(SendMessageW(Drives, CB_GETCURSEL, 0, 0), 0);
            // Each entry is drawn with the shell's picture of its drive.
            EXPECT_TRUE(GetWindowLongPtrW(Drives, GWL_STYLE) & CBS_OWNERDRAWFIXED);
            for (const TVolumeRoot& Drive : Form.Drives()) {
                HICON Picture = VolumePicture(Drive.Key, 16);
                EXPECT_NE(Picture, nullptr) << Drive.Key;
                DestroyIcon(Picture);
            }
            HWND List = D.Find("ListView");
            EXPECT_TRUE(GetWindowLongPtrW(List, GWL_STYLE) & LVS_NOCOLUMNHEADER);
            ASSERT_EQ(SendMessageW(List, LVM_GETITEMCOUNT, 0, 0), 3);
            // The three rows show without scrolling.
            EXPECT_GE(SendMessageW(List, LVM_GETCOUNTPERPAGE, 0, 0), 3);
            LVCOLUMNW Value{};
            Value.mask = LVCF_FMT;
            SendMessageW(List, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&Value));
            EXPECT_EQ(Value.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
            EXPECT_FALSE(D.Enabled("btnOk"));

            TWindowsVolumeServices Volumes;
            Total = GetVolumeSpace(Volumes, Form.Drives().at(0).Key).Total;
            ASSERT_GT(Total, 0);
            const int Row = D.SelectRow("ListView", "Total");
            ASSERT_EQ(Row, 0);
            if (DoubleClick) {
                D.DoubleClickRow("ListView", Row);
            } else {
                EXPECT_TRUE(D.Enabled("btnOk"));
                D.Click("btnOk");
            }
            EXPECT_EQ(Form.ModalResult, TModalResult::Ok);
        });
        S.ChooseCommand("miVolume");
        EXPECT_TRUE(S.DialogShown);
        S.VerifySizeInBytes(Total);
    }
}

// --- Remote file --------------------------------------------------------------

TEST(Win32SizeSources, RemoteFileFromTheMenu) {
    test::THttpTestServer Server([](const test::TRecordedRequest&) {
        return test::Response("200 OK", {"Content-Length: 1048576"});
    });
    TSizeSession S;
    S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
        EXPECT_EQ(Narrow(WindowText(Dialog.Handle())), "Remote file size");
        EXPECT_EQ(D.Text("lblUrl"), "Type &URL to remote file (HTTP/HTTPS):");
        EXPECT_FALSE(D.Enabled("btnOk"));
        // Without a scheme the address is asked over http.
        D.Type("edtUrl", "127.0.0.1:" + std::to_string(Server.Port()) + "/file.bin");
        D.Click("btnOk");
        EXPECT_EQ(Dialog.Form().ModalResult, TModalResult::Ok);
    });
    S.ChooseCommand("miRemoteFile");
    EXPECT_TRUE(S.DialogShown);
    S.VerifySizeInBytes(1048576);
    EXPECT_EQ(S.Text("edtContentLength"), "1,048,576 Bytes");
    EXPECT_EQ(S.Runner.Messages, std::vector<std::string>{"Receiving resource data..."});
    const auto Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Method, "HEAD");
    EXPECT_EQ(Requests[0].Target, "/file.bin");
    EXPECT_TRUE(S.Boxes.Messages.empty());
}

// The failure is explained and the address stays for another try.
TEST(Win32SizeSources, RemoteFailureIsExplainedAndKeepsTheDialog) {
    test::THttpTestServer Server([](const test::TRecordedRequest&) {
        return test::Response("404 Not Found", {"Content-Length: 0"});
    });
    const std::string Url = Server.Url("/missing");
    TSizeSession S;
    S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
        D.Type("edtUrl", Url);
        D.Click("btnOk");
        EXPECT_EQ(Dialog.Form().ModalResult, TModalResult::None);
        ASSERT_EQ(S.Boxes.Messages.size(), 1u);
        EXPECT_EQ(S.Boxes.Messages[0].Text,
                  TRemoteDialog::FailureText(
                      {"HTTP/1.1 404 Not Found", 404, THttpFailureKind::Status}, Url));
        EXPECT_EQ(S.Boxes.Messages[0].Caption, "Zovorad");
        EXPECT_EQ(D.Text("edtUrl"), Url);
        D.Focus("edtUrl");
        EXPECT_TRUE(D.DialogKey(VK_ESCAPE));
    });
    S.ChooseCommand("miRemoteFile");
    EXPECT_TRUE(S.DialogShown);
    S.VerifySizeUnchanged();
}
