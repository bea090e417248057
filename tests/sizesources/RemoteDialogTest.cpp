// The remote file size dialog over a substitute HTTP client.
#include "sizesources/RemoteDlg.h"
#include "tests/sizesources/RemoteFakes.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace zovorad::test {
namespace {

THeadResult Length(std::int64_t ContentLength) {
    return THeadResult{200, ContentLength};
}

class RemoteDialogTest : public ::testing::Test {
protected:
    TScriptedHost Host;
    TInlineBusyRunner Inline;
    TRecordingMessageBoxes Boxes;
    TFakeFactory Http;

    void Answer(std::function<THeadResult(const std::string&, const std::atomic<bool>*)> A) {
        Http.Log.Answer = std::move(A);
    }
    // The user types Url and presses OK.
    void TypeAndOk(TRemoteDialog& Dialog, const std::string& Url) {
        Dialog.edtUrl.UserEdit(Url);
        UserClick(Boxes, Dialog.btnOk);
    }
};

TEST_F(RemoteDialogTest, FreshDialog) {
    TRemoteDialog Dialog(Host, Boxes, Http, Inline);
    EXPECT_EQ(Dialog.Caption, "Remote file size");
    EXPECT_EQ(Dialog.ClientWidth, 282);
    EXPECT_EQ(Dialog.ClientHeight, 82);
    EXPECT_EQ(Dialog.lblUrl.Caption, "Type &URL to remote file (HTTP/HTTPS):");
    EXPECT_EQ(Dialog.edtUrl.Text(), "");
    EXPECT_EQ(Dialog.btnOk.Caption, "&OK");
    EXPECT_TRUE(Dialog.btnOk.Default);
    EXPECT_EQ(Dialog.btnOk.ModalResult, TModalResult::None);
    EXPECT_EQ(Dialog.btnCancel.Caption, "&Cancel");
    EXPECT_TRUE(Dialog.btnCancel.Cancel);
    EXPECT_EQ(Dialog.btnCancel.ModalResult, TModalResult::Cancel);
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    EXPECT_EQ(Dialog.DataSize(), 0);
    EXPECT_EQ(Http.Log.Created, 0);
}

TEST_F(RemoteDialogTest, OkIsEnabledExactlyWhileThereIsAnAddress) {
    TRemoteDialog Dialog(Host, Boxes, Http, Inline);
    Dialog.edtUrl.UserEdit("h");
    EXPECT_TRUE(Dialog.btnOk.Enabled());
    Dialog.edtUrl.UserEdit("");
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    Dialog.edtUrl.UserEdit("   ");
    EXPECT_TRUE(Dialog.btnOk.Enabled());

    // A disabled OK (Enter included) sends nothing.
    Dialog.edtUrl.UserEdit("");
    UserClick(Boxes, Dialog.btnOk);
    EXPECT_EQ(Http.Log.Created, 0);
}

TEST_F(RemoteDialogTest, AddressGetsHttpUnlessItNamesHttpOrHttps) {
    const struct {
        const char* Typed;
        const char* Requested;
    } Cases[] = {
        {"example.com/files/a.zip", "http://example.com/files/a.zip"},
        {"http://example.com/a", "http://example.com/a"},
        {"HTTP://EXAMPLE.COM/a", "HTTP://EXAMPLE.COM/a"},
        {"https://example.com/a", "https://example.com/a"},
        {"HtTpS://example.com/a", "HtTpS://example.com/a"},
        {"http:/example.com", "http://http:/example.com"},
        {"localhost:8080/a", "http://localhost:8080/a"},
        {" http://example.com", "http:// http://example.com"}, // no trimming
        {"   ", "http://   "},
    };
    Answer([](const std::string&, const std::atomic<bool>*) { return Length(1); });
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        EXPECT_EQ(HttpRequestUrl(Case.Typed), Case.Requested);
        TRemoteDialog Dialog(Host, Boxes, Http, Inline);
        TypeAndOk(Dialog, Case.Typed);
        EXPECT_EQ(Http.Log.Urls.back(), Case.Requested);
    }
}

TEST_F(RemoteDialogTest, SuccessClosesWithTheLength) {
    for (const std::int64_t Announced :
         {std::int64_t{1048576}, std::int64_t{0}, std::int64_t{9223372036854775807}}) {
        SCOPED_TRACE(Announced);
        Answer([&](const std::string&, const std::atomic<bool>*) { return Length(Announced); });
        TRemoteDialog Dialog(Host, Boxes, Http, Inline);
        Host.Expect<TRemoteDialog>([&](TRemoteDialog& D) { TypeAndOk(D, "example.com/a.zip"); });
        EXPECT_TRUE(Dialog.Execute());
        EXPECT_EQ(Dialog.DataSize(), Announced);
        EXPECT_TRUE(Boxes.Messages.empty());
    }
    // One client per request, each set up the same way and released after it;
    // a length in the headers needs no second request.
    EXPECT_EQ(Http.Log.Created, 3);
    EXPECT_TRUE(Http.Log.RangeUrls.empty());
    EXPECT_EQ(Http.Log.Alive, 0);
    for (std::size_t I = 0; I < Http.Log.Urls.size(); ++I) {
        EXPECT_EQ(Http.Log.UserAgents[I], "Dazuvi Zovorad 1.2");
        EXPECT_TRUE(Http.Log.FollowRedirects[I]);
    }
}

TEST_F(RemoteDialogTest, FailureExplainsAndStaysOpenWithTheAddressAsTyped) {
    const struct {
        std::function<void()> Raise;
        std::string Message;
    } Cases[] = {
        {[] { throw EHttpError("HTTP/1.1 404 Not Found", 404); },
         "Cannot read the size of the remote file. The server has no file at this address "
         "(HTTP/1.1 404 Not Found): check the address."},
        {[] {
             throw EHttpError("Could not resolve host: nonexistent.invalid", -1,
                              THttpFailureKind::NameNotFound);
         },
         "Cannot read the size of the remote file. The host name in the address is not known: "
         "check its spelling and the network connection.\r\n\r\nDetails: Could not resolve "
         "host: nonexistent.invalid"},
        // Any other failure is reported the same way, its text as the detail.
        {[] { throw std::runtime_error("Out of sockets"); },
         "Cannot read the size of the remote file. The request failed.\r\n\r\nDetails: Out of "
         "sockets"},
        {[] { throw 42; },
         "Cannot read the size of the remote file. The request failed.\r\n\r\nDetails: Unknown "
         "error"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        Boxes.Messages.clear();
        Answer([&](const std::string&, const std::atomic<bool>*) -> THeadResult {
            Case.Raise();
            return {};
        });
        TRemoteDialog Dialog(Host, Boxes, Http, Inline);
        Host.Expect<TRemoteDialog>([&](TRemoteDialog& D) {
            TypeAndOk(D, "Example.com/missing file.iso");
            EXPECT_EQ(D.ModalResult, TModalResult::None); // the dialog stays open
            EXPECT_EQ(D.edtUrl.Text(), "Example.com/missing file.iso");
            EXPECT_TRUE(D.btnOk.Enabled());
            EXPECT_EQ(Http.Log.Alive, 0);
        });
        EXPECT_FALSE(Dialog.Execute());
        EXPECT_EQ(Dialog.DataSize(), 0);
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_EQ(Boxes.Messages[0].Text, Case.Message);
        EXPECT_EQ(Boxes.Messages[0].Caption, "Zovorad");
        EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
    }
}

// Schemes other than http and https are not sent anywhere: the message
// says what is supported instead of a resolver's complaint about a host
// named "ftp".
TEST_F(RemoteDialogTest, OtherSchemesAreRefusedWithAMessage) {
    const struct {
        const char* Typed;
        const char* Scheme;
    } Cases[] = {
        {"ftp://example.com/pub/a.iso", "ftp"}, {"FTP://example.com/a", "FTP"},
        {"file:///etc/hostname", "file"},       {"sftp://host/a", "sftp"},
        {"git+ssh://host/repo", "git+ssh"},
    };
    Answer([](const std::string&, const std::atomic<bool>*) { return Length(1); });
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        Boxes.Messages.clear();
        TRemoteDialog Dialog(Host, Boxes, Http, Inline);
        TypeAndOk(Dialog, Case.Typed);
        EXPECT_EQ(Dialog.ModalResult, TModalResult::None);
        EXPECT_EQ(Dialog.edtUrl.Text(), Case.Typed);
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_EQ(Boxes.Messages[0].Text,
                  "Only HTTP and HTTPS addresses are supported; this address begins with " +
                      std::string(Case.Scheme) + "://.");
        EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
    }
    EXPECT_EQ(Http.Log.Created, 0);
}

// A HEAD answer without a usable length, or a server that refuses HEAD,
// gets one request for the first byte; only when that names no size either
// does the user hear so, with the dialog open and the size untouched.
TEST_F(RemoteDialogTest, NoUsableLengthAsksForTheFirstByte) {
    const auto NoLength = [](const std::string&, const std::atomic<bool>*) { return Length(-1); };
    const auto Refused = [](int Code, const char* Line) {
        return [=](const std::string&, const std::atomic<bool>*) -> THeadResult {
            throw EHttpError(Line, Code);
        };
    };
    const auto Total = [](std::int64_t Value) { return [=](const std::string&) { return Value; }; };
    const auto Fails = [](int Code, const char* Line) {
        return [=](const std::string&) -> std::int64_t { throw EHttpError(Line, Code); };
    };
    const std::string NoSize = "The server did not announce the size of the file at "
                               "http://example.com/a.bin: enter the size by hand.";
    const std::string NotFound = "Cannot read the size of the remote file. The server has no "
                                 "file at this address (HTTP/1.1 404 Not Found): check the "
                                 "address.";
    const std::string TooLarge =
        "The server announces a size for the file at http://example.com/a.bin that is larger "
        "than the largest size that can be estimated (9,223,372,036,854,775,807 bytes).";
    const struct {
        const char* Name;
        std::function<THeadResult(const std::string&, const std::atomic<bool>*)> Head;
        std::function<std::int64_t(const std::string&)> Range; // unset: not asked
        std::int64_t Size;                                     // -1: stays open
        std::string Message;
    } Cases[] = {
        {"ranged answer names the total", NoLength, Total(123456), 123456, ""},
        {"HEAD not allowed", Refused(405, "HTTP/1.1 405 Method Not Allowed"), Total(77), 77, ""},
        {"HEAD not implemented", Refused(501, "HTTP/1.1 501 Not Implemented"), Total(0), 0, ""},
        {"neither names a size", NoLength, Total(-1), -1, NoSize},
        {"HEAD refused, GET names none", Refused(405, "HTTP/1.1 405 Method Not Allowed"), Total(-1),
         -1, NoSize},
        // The file answered HEAD: a GET that fails only leaves the size unknown.
        {"GET fails after HEAD", NoLength, Fails(403, "HTTP/1.1 403 Forbidden"), -1, NoSize},
        // Refused HEAD and failed GET: the GET's failure is what to report.
        {"both fail", Refused(405, "HTTP/1.1 405 Method Not Allowed"),
         Fails(404, "HTTP/1.1 404 Not Found"), -1, NotFound},
        // Any other failure of HEAD is final.
        {"HEAD not found", Refused(404, "HTTP/1.1 404 Not Found"), nullptr, -1, NotFound},
        // A length named but beyond what can be estimated is no missing one.
        {"HEAD names too large a length",
         [](const std::string&, const std::atomic<bool>*) { return Length(HttpLengthTooLarge); },
         Total(-1), -1, TooLarge},
        {"too large in the headers, usable in the first byte's answer",
         [](const std::string&, const std::atomic<bool>*) { return Length(HttpLengthTooLarge); },
         Total(4096), 4096, ""},
        {"the first byte names too large a total", NoLength, Total(HttpLengthTooLarge), -1,
         TooLarge},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Boxes.Messages.clear();
        Http.Log.RangeUrls.clear();
        Answer(Case.Head);
        Http.Log.RangeAnswer = Case.Range;
        TRemoteDialog Dialog(Host, Boxes, Http, Inline);
        TypeAndOk(Dialog, "example.com/a.bin");
        EXPECT_EQ(Http.Log.Alive, 0);
        if (Case.Range) {
            EXPECT_EQ(Http.Log.RangeUrls, std::vector<std::string>{"http://example.com/a.bin"});
        } else {
            EXPECT_TRUE(Http.Log.RangeUrls.empty());
        }
        if (Case.Size >= 0) {
            EXPECT_EQ(Dialog.ModalResult, TModalResult::Ok);
            EXPECT_EQ(Dialog.DataSize(), Case.Size);
            EXPECT_TRUE(Boxes.Messages.empty());
        } else {
            EXPECT_EQ(Dialog.ModalResult, TModalResult::None);
            EXPECT_EQ(Dialog.DataSize(), 0);
            EXPECT_EQ(Dialog.edtUrl.Text(), "example.com/a.bin");
            ASSERT_EQ(Boxes.Messages.size(), 1u);
            EXPECT_EQ(Boxes.Messages[0].Text, Case.Message);
        }
    }
}

TEST_F(RemoteDialogTest, AnotherAttemptAfterAFailure) {
    Answer([](const std::string& Url, const std::atomic<bool>*) -> THeadResult {
        if (Url.find("wrong") != std::string::npos) {
            throw EHttpError("HTTP/1.1 404 Not Found", 404);
        }
        return Length(2048);
    });
    TRemoteDialog Dialog(Host, Boxes, Http, Inline);
    Host.Expect<TRemoteDialog>([&](TRemoteDialog& D) {
        TypeAndOk(D, "example.com/wrong.zip");
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        TypeAndOk(D, "example.com/right.zip");
    });
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.DataSize(), 2048);
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Http.Log.Created, 2);
}

// A password in the address goes to the server but never to the screen.
TEST_F(RemoteDialogTest, APasswordInTheAddressIsNeverShown) {
    const std::string Typed = "http://alice:s3cret@example.com/a.bin";
    for (const bool Fails : {true, false}) {
        SCOPED_TRACE(Fails);
        Boxes.Messages.clear();
        Answer([&](const std::string& Url, const std::atomic<bool>*) -> THeadResult {
            if (Fails) {
                throw EHttpError("Failed to connect to " + Url, -1, THttpFailureKind::Refused);
            }
            return Length(-1);
        });
        Http.Log.RangeAnswer = [](const std::string&) -> std::int64_t { return -1; };
        TRemoteDialog Dialog(Host, Boxes, Http, Inline);
        TypeAndOk(Dialog, Typed);
        EXPECT_EQ(Http.Log.Urls.back(), Typed); // the request keeps it
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        const std::string& Text = Boxes.Messages[0].Text;
        EXPECT_EQ(Text.find("s3cret"), std::string::npos) << Text;
        EXPECT_NE(Text.find("http://alice:***@example.com/a.bin"), std::string::npos) << Text;
    }
}

// The address of each press of OK is what the window offers next time,
// whether or not the server answered; Cancel alone confirms nothing.
TEST_F(RemoteDialogTest, TheConfirmedAddressIsTheLastOneSent) {
    Answer([](const std::string& Url, const std::atomic<bool>*) -> THeadResult {
        if (Url.find("wrong") != std::string::npos) {
            throw EHttpError("HTTP/1.1 404 Not Found", 404);
        }
        return Length(1);
    });
    TRemoteDialog Dialog(Host, Boxes, Http, Inline);
    EXPECT_EQ(Dialog.ConfirmedUrl(), "");
    TypeAndOk(Dialog, "example.com/wrong.zip");
    Dialog.edtUrl.UserEdit("example.com/typed-only");
    EXPECT_EQ(Dialog.ConfirmedUrl(), "example.com/wrong.zip");
    TypeAndOk(Dialog, "example.com/right.zip");
    EXPECT_EQ(Dialog.ConfirmedUrl(), "example.com/right.zip");
}

TEST_F(RemoteDialogTest, CancelClosesWithoutAResult) {
    Answer([](const std::string&, const std::atomic<bool>*) { return Length(5); });
    TRemoteDialog Dialog(Host, Boxes, Http, Inline);
    Host.Expect<TRemoteDialog>([&](TRemoteDialog& D) {
        D.edtUrl.UserEdit("example.com/a.zip");
        UserClick(Boxes, D.btnCancel);
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Dialog.DataSize(), 0);
    EXPECT_EQ(Http.Log.Created, 0);
}

// Stands for the front end's busy indicator: runs the work at once and can
// play the user pressing its Cancel button first.
class TFakeRunner : public IBusyRunner {
public:
    void Run(const std::string& Message,
             const std::function<void(const std::atomic<bool>& Cancel)>& Work) override {
        Messages.push_back(Message);
        std::atomic<bool> Cancel{PressCancel};
        Work(Cancel);
        if (Cancel) {
            throw EAbort();
        }
    }
    std::vector<std::string> Messages;
    bool PressCancel = false;
};

TEST_F(RemoteDialogTest, RequestRunsThroughTheBusyRunner) {
    TFakeRunner Runner;
    Answer([](const std::string&, const std::atomic<bool>* Cancel) {
        EXPECT_NE(Cancel, nullptr);
        return Length(77);
    });
    TRemoteDialog Dialog(Host, Boxes, Http, Runner);
    TypeAndOk(Dialog, "example.com/a");
    EXPECT_EQ(Runner.Messages.size(), 1u);
    EXPECT_EQ(Dialog.ModalResult, TModalResult::Ok);
    EXPECT_EQ(Dialog.DataSize(), 77);
}

// A cancelled request changes nothing and explains nothing: the user asked
// for it.
TEST_F(RemoteDialogTest, CancelledRequestLeavesTheDialogAsItWas) {
    TFakeRunner Runner;
    Runner.PressCancel = true;
    for (const bool ClientNoticesCancel : {true, false}) {
        SCOPED_TRACE(ClientNoticesCancel);
        Answer([&](const std::string&, const std::atomic<bool>* Cancel) {
            if (ClientNoticesCancel && Cancel && *Cancel) {
                throw EAbort();
            }
            return Length(77);
        });
        TRemoteDialog Dialog(Host, Boxes, Http, Runner);
        TypeAndOk(Dialog, "example.com/slow.iso");
        EXPECT_EQ(Dialog.ModalResult, TModalResult::None);
        EXPECT_EQ(Dialog.DataSize(), 0);
        EXPECT_EQ(Dialog.edtUrl.Text(), "example.com/slow.iso");
        EXPECT_TRUE(Boxes.Messages.empty());
        EXPECT_EQ(Http.Log.Alive, 0);
    }
}

} // namespace
} // namespace zovorad::test
