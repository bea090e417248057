// The main window's "Remote file..." command with the real dialog, a
// scripted user and a substitute HTTP client.
#include "sizesources/RemoteDlg.h"
#include "sizesources/SizeSources.h"
#include "tests/sizesources/RemoteFakes.h"
#include "tests/support/TestSupport.h"
#include "tests/window/WindowTestSupport.h"
#include "window/EstimatorForm.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace zovorad::test {
namespace {

class TRemoteOnlySources : public ISizeSources {
public:
    TRemoteOnlySources(IModalHost& Host, IMessageBoxes& Boxes) : FHost(Host), FBoxes(Boxes) {}

    bool OpenFile(std::string&) override { throw std::logic_error("not here"); }
    std::uint64_t FileSizeOf(const std::string&) override { throw std::logic_error("not here"); }
    std::unique_ptr<TDirectoryDialog> CreateDirectoryDialog() override {
        throw std::logic_error("not here");
    }
    std::unique_ptr<TVolumesDialog> CreateVolumesDialog() override {
        throw std::logic_error("not here");
    }
    std::unique_ptr<TRemoteDialog> CreateRemoteDialog() override {
        ++Created;
        return std::make_unique<TRemoteDialog>(FHost, FBoxes, Http, Inline);
    }

    TFakeFactory Http;
    TInlineBusyRunner Inline;
    int Created = 0;

private:
    IModalHost& FHost;
    IMessageBoxes& FBoxes;
};

class RemoteFileCommandTest : public ::testing::Test {
protected:
    void Type(TNumericField& Field, const std::string& Text) {
        ASSERT_TRUE(Field.UserEdit(Text)) << Field.Name << " refused " << Text;
        Field.UserFinishEdit();
    }
    // 700 MB over 8 Mbps.
    void TypeInputs(TEstimatorForm& Target) {
        Target.cbSizeUnit.UserSelect(2);
        Type(Target.edtDataSize, "700");
        Type(Target.edtBandwidth, "8");
    }
    // The user opens the dialog, types Address and presses OK, then Cancel
    // if the dialog is still open.
    void RunCommand(const std::string& Address) {
        Host.Expect<TRemoteDialog>([&](TRemoteDialog& D) {
            D.edtUrl.UserEdit(Address);
            UserClick(Boxes, D.btnOk);
            if (D.ModalResult == TModalResult::None) {
                UserClick(Boxes, D.btnCancel);
            }
        });
        Form.miRemoteFile.Click();
    }
    // The results of typing Count bytes with the unit "B".
    TResults ResultsForBytes(const std::string& Count) {
        TEstimatorForm Other(Services);
        Other.cbSizeUnit.UserSelect(0);
        Type(Other.edtDataSize, Count);
        Type(Other.edtBandwidth, "8");
        return Results(Other);
    }
    std::string Unit() const { return Form.cbSizeUnit.Items()[Form.cbSizeUnit.ItemIndex()]; }

    TRecordingMessageBoxes Boxes;
    TFixedWidthMeasure TextMeasure;
    TLocaleSeparators Locale{".", ","};
    TScriptedHost Host;
    TRemoteOnlySources Sources{Host, Boxes};
    TEstimatorServices Services{Boxes, TextMeasure, Locale, Host, &Sources, nullptr};
    TEstimatorForm Form{Services};
};

TEST_F(RemoteFileCommandTest, AnnouncedLengthBecomesTheSizeInBytes) {
    TypeInputs(Form);
    Sources.Http.Log.Answer = [](const std::string&, const std::atomic<bool>*) {
        return Length(1048576);
    };
    RunCommand("example.com/a.zip");
    EXPECT_EQ(Unit(), "B");
    EXPECT_EQ(Form.edtDataSize.Decimals(), 0);
    EXPECT_EQ(Form.edtDataSize.Value(), 1048576);
    EXPECT_EQ(Results(Form), ResultsForBytes("1048576"));
    EXPECT_TRUE(Boxes.Messages.empty());
    EXPECT_EQ(Sources.Created, 1);
}

// Lengths of 10^15 bytes and more keep every digit, up to the largest
// that a server can announce.
TEST_F(RemoteFileCommandTest, ALongLengthIsTakenToItsLastDigit) {
    TypeInputs(Form);
    for (const std::int64_t Announced :
         {std::int64_t{1234567890123456}, std::int64_t{9223372036854775807}}) {
        Sources.Http.Log.Answer = [Announced](const std::string&, const std::atomic<bool>*) {
            return Length(Announced);
        };
        RunCommand("example.com/huge.img");
        EXPECT_EQ(Form.edtDataSize.Text(), std::to_string(Announced));
        EXPECT_EQ(Results(Form), ResultsForBytes(std::to_string(Announced)));
    }
    EXPECT_EQ(Form.edtContentLength.Text(), "9,223,372,036,854,775,807 Bytes");
    EXPECT_TRUE(Boxes.Messages.empty());
}

// A server that names no length in its headers is asked for the first
// byte; when that names none either, the window keeps the size it had.
TEST_F(RemoteFileCommandTest, NoAnnouncedLengthLeavesTheSize) {
    TypeInputs(Form);
    const std::string Before = Snapshot(Form);
    Sources.Http.Log.Answer = [](const std::string&, const std::atomic<bool>*) {
        return Length(-1);
    };
    Sources.Http.Log.RangeAnswer = [](const std::string&) { return std::int64_t{-1}; };
    RunCommand("example.com/live");
    EXPECT_EQ(Snapshot(Form), Before);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text,
              "The server did not announce the size of the file at http://example.com/live: "
              "enter the size by hand.");
}

TEST_F(RemoteFileCommandTest, TheLengthOfARangedAnswerIsTaken) {
    TypeInputs(Form);
    Sources.Http.Log.Answer = [](const std::string&, const std::atomic<bool>*) {
        return Length(-1);
    };
    Sources.Http.Log.RangeAnswer = [](const std::string&) { return std::int64_t{123456}; };
    RunCommand("example.com/chunked.bin");
    EXPECT_EQ(Unit(), "B");
    EXPECT_EQ(Form.edtDataSize.Text(), "123456");
    EXPECT_TRUE(Boxes.Messages.empty());
}

// A failed request is explained by the dialog alone; cancelling it then
// leaves the window as it was, the size unit included.
TEST_F(RemoteFileCommandTest, FailedThenCancelledChangesNothing) {
    TypeInputs(Form);
    const std::string Before = Snapshot(Form);
    Sources.Http.Log.Answer = [](const std::string&, const std::atomic<bool>*) -> THeadResult {
        throw EHttpError("HTTP/1.1 404 Not Found", 404);
    };
    RunCommand("example.com/missing.zip");
    EXPECT_EQ(Snapshot(Form), Before);
    EXPECT_EQ(Unit(), "MB");
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text,
              TRemoteDialog::FailureText({"HTTP/1.1 404 Not Found", 404, THttpFailureKind::Status},
                                         "http://example.com/missing.zip"));
}

// Within a run the dialog opens with the last address sent, whether the
// server answered or not; the address is never among the stored choices.
TEST_F(RemoteFileCommandTest, TheDialogOpensWithTheLastAddressSent) {
    Sources.Http.Log.Answer = [](const std::string& Url, const std::atomic<bool>*) -> THeadResult {
        if (Url.find("missing") != std::string::npos) {
            throw EHttpError("HTTP/1.1 404 Not Found", 404);
        }
        return THeadResult{200, 2048};
    };
    std::vector<std::string> Offered;
    const auto Open = [&](const std::string& Address, bool Cancel) {
        Host.Expect<TRemoteDialog>([&](TRemoteDialog& D) {
            Offered.push_back(D.edtUrl.Text());
            EXPECT_EQ(D.btnOk.Enabled(), !D.edtUrl.Text().empty());
            D.edtUrl.UserEdit(Address);
            if (!Cancel) {
                UserClick(Boxes, D.btnOk);
            }
            if (D.ModalResult == TModalResult::None) {
                UserClick(Boxes, D.btnCancel);
            }
        });
        Form.miRemoteFile.Click();
    };
    Open("http://alice:s3cret@example.com/missing.iso", false);
    Open("example.com/typed-then-cancelled.iso", true);
    Open("example.com/a.iso", false);
    Open("example.com/b.iso", true);
    EXPECT_EQ(Offered, (std::vector<std::string>{"", "http://alice:s3cret@example.com/missing.iso",
                                                 "http://alice:s3cret@example.com/missing.iso",
                                                 "example.com/a.iso"}));
    EXPECT_EQ(Form.Choices(), TChoices{});
}

} // namespace
} // namespace zovorad::test
