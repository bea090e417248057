// The remote file size dialog with the libcurl client, against servers of
// the test's own on 127.0.0.1.
#include "platform/linux/CurlHttpClient.h"
#include "sizesources/RemoteDlg.h"
#include "tests/platform/HttpTestServer.h"
#include "tests/platform/LoopbackHttp.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zovorad::test {
namespace {

class RemoteDialogHttpTest : public ::testing::Test {
protected:
    RemoteDialogHttpTest() : Http(Options()) {}

    static THttpClientOptions Options() {
        THttpClientOptions Result = LoopbackClientOptions();
        Result.StallTimeoutSeconds = 1;
        Result.ConnectTimeoutMs = 1000;
        return Result;
    }

    // Opens the dialog, types Address, presses OK; returns Execute's answer.
    bool Request(TRemoteDialog& Dialog, const std::string& Address) {
        Host.Expect<TRemoteDialog>([&](TRemoteDialog& D) {
            D.edtUrl.UserEdit(Address);
            UserClick(Boxes, D.btnOk);
            StayedOpen = D.ModalResult == TModalResult::None;
            AddressAfter = D.edtUrl.Text();
        });
        return Dialog.Execute();
    }

    TScriptedHost Host;
    TInlineBusyRunner Inline;
    TRecordingMessageBoxes Boxes;
    TCurlHttpClientFactory Http;
    bool StayedOpen = false;
    std::string AddressAfter;
};

TEST_F(RemoteDialogHttpTest, FileLengthOverHttpAndHttps) {
    const auto Handler = [](const TRecordedRequest&) {
        return Response("200 OK", {"Content-Length: 1048576"});
    };
    THttpTestServer Plain(Handler);
    THttpTestServer Secure(Handler, THttpTestServer::TMode::Https, &TTestPki::Get().Trusted);
    const std::string PlainAddress = "127.0.0.1:" + std::to_string(Plain.Port()) + "/a.zip";
    for (const std::string& Address : std::vector<std::string>{
             PlainAddress, "HTTP://" + PlainAddress, Secure.Url("/b.zip"),
             "HTTPS://127.0.0.1:" + std::to_string(Secure.Port()) + "/b.zip"}) {
        SCOPED_TRACE(Address);
        TRemoteDialog Dialog(Host, Boxes, Http, Inline);
        EXPECT_TRUE(Request(Dialog, Address));
        EXPECT_EQ(Dialog.DataSize(), 1048576);
    }
    EXPECT_TRUE(Boxes.Messages.empty());
    EXPECT_EQ(Plain.Requests().size(), 2u);
    EXPECT_EQ(Secure.Requests().size(), 2u);
    EXPECT_EQ(Plain.Requests()[0].Header("User-Agent"), "Dazuvi Zovorad 1.2");
}

// Headers without a usable length, or a refused HEAD, lead to one request
// for the first byte, whose Content-Range names the whole length.
TEST_F(RemoteDialogHttpTest, TheFirstByteNamesTheLengthTheHeadersKeptBack) {
    const struct {
        const char* Head;
        std::vector<std::string> HeadHeaders;
    } Cases[] = {
        {"200 OK", {"Transfer-Encoding: chunked"}},
        {"200 OK", {"Content-Length: -5"}},
        {"200 OK", {"Content-Length: 99999999999999999999"}},
        {"200 OK", {"Content-Length: 10", "Content-Length: 11"}},
        {"405 Method Not Allowed", {"Content-Length: 0"}},
        {"501 Not Implemented", {"Content-Length: 0"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Head) + " " + Case.HeadHeaders.front());
        THttpTestServer Server([&](const TRecordedRequest& Request) -> TReply {
            if (Request.Method == "HEAD") {
                return {Response(Case.Head, Case.HeadHeaders), nullptr};
            }
            // Whatever was asked, this server streams without end.
            return {Response("206 Partial Content", {"Content-Range: bytes 0-0/123456"}),
                    PacedBody(1 << 20, 0)};
        });
        TRemoteDialog Dialog(Host, Boxes, Http, Inline);
        EXPECT_TRUE(Request(Dialog, Server.Url("/live.bin")));
        EXPECT_EQ(Dialog.DataSize(), 123456);
        const auto Requests = Server.Requests();
        ASSERT_EQ(Requests.size(), 2u);
        EXPECT_EQ(Requests[1].Method, "GET");
        EXPECT_EQ(Requests[1].Header("Range"), "bytes=0-0");
    }
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(RemoteDialogHttpTest, NoSizeAnywhereLeavesTheDialogOpenWithAMessage) {
    THttpTestServer Server(
        [](const TRecordedRequest&) { return Response("200 OK", {"Transfer-Encoding: chunked"}); });
    TRemoteDialog Dialog(Host, Boxes, Http, Inline);
    const std::string Address = Server.Url("/live");
    EXPECT_FALSE(Request(Dialog, Address));
    EXPECT_TRUE(StayedOpen);
    EXPECT_EQ(AddressAfter, Address);
    EXPECT_EQ(Dialog.DataSize(), 0);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text,
              "The server did not announce the size of the file at " + Address + ".");
    EXPECT_EQ(Server.Requests().size(), 2u);
}

TEST_F(RemoteDialogHttpTest, NotFoundShowsTheStatusLine) {
    THttpTestServer Server(
        [](const TRecordedRequest&) { return Response("404 Not Found", {"Content-Length: 0"}); });
    TRemoteDialog Dialog(Host, Boxes, Http, Inline);
    const std::string Address = Server.Url("/missing.iso");
    EXPECT_FALSE(Request(Dialog, Address));
    EXPECT_TRUE(StayedOpen);
    EXPECT_EQ(AddressAfter, Address);
    EXPECT_EQ(Dialog.DataSize(), 0);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, TRemoteDialog::FailureText("HTTP/1.1 404 Not Found", 404));
    EXPECT_EQ(Boxes.Messages[0].Caption, "Zovorad");
    EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
}

// Every failure explains itself with code -1 (no usable status line) and
// leaves the dialog open with the address as typed.
TEST_F(RemoteDialogHttpTest, FailuresLeaveTheDialogOpen) {
    THttpTestServer Plain([](const TRecordedRequest& Request) {
        if (Request.Target == "/to-file") {
            return Response("302 Found", {"Location: file:///etc/hostname"});
        }
        if (Request.Target == "/silent") {
            return THttpTestServer::NoAnswer;
        }
        // /loop/N redirects to /loop/N+1 for ever.
        return Response("302 Found", {"Location: /loop/" +
                                      std::to_string(std::stoi(Request.Target.substr(6)) + 1)});
    });
    THttpTestServer Untrusted([](const TRecordedRequest&) { return Response("200 OK", {}); },
                              THttpTestServer::TMode::Https, &TTestPki::Get().Untrusted);
    THttpTestServer OtherHost([](const TRecordedRequest&) { return Response("200 OK", {}); },
                              THttpTestServer::TMode::Https, &TTestPki::Get().OtherHost);
    const TClosedLoopbackPort Closed;
    for (const std::string& Address : std::vector<std::string>{
             Plain.Url("/to-file"), Plain.Url("/loop/0"), Plain.Url("/silent"), Untrusted.Url("/"),
             OtherHost.Url("/"), "nonexistent.invalid/file.zip",
             "https://nonexistent.invalid/file.zip",
             "127.0.0.1:" + std::to_string(Closed.Port()) + "/file.zip"}) {
        SCOPED_TRACE(Address);
        Boxes.Messages.clear();
        TRemoteDialog Dialog(Host, Boxes, Http, Inline);
        EXPECT_FALSE(Request(Dialog, Address));
        EXPECT_TRUE(StayedOpen);
        EXPECT_EQ(AddressAfter, Address);
        EXPECT_EQ(Dialog.DataSize(), 0);
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        const std::string& Text = Boxes.Messages[0].Text;
        const std::string Head = TRemoteDialog::FailureHead;
        const std::string Tail = " (code: -1).";
        ASSERT_GT(Text.size(), Head.size() + Tail.size()) << Text;
        EXPECT_EQ(Text.substr(0, Head.size()), Head);
        EXPECT_EQ(Text.substr(Text.size() - Tail.size()), Tail);
    }
}

} // namespace
} // namespace zovorad::test
