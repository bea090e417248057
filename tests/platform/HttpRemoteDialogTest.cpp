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
    TInlineWorkRunner Inline;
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
    EXPECT_EQ(Boxes.Messages[0].Text, "The server did not announce the size of the file at " +
                                          Address + ": enter the size by hand.");
    EXPECT_EQ(Server.Requests().size(), 2u);
}

// A length beyond what can be estimated is named as such, not as missing;
// a password in the address shows as "***" while the server still gets it.
TEST_F(RemoteDialogHttpTest, ATooLargeLengthIsNamedAndThePasswordHidden) {
    THttpTestServer Server([](const TRecordedRequest&) {
        return Response("200 OK", {"Content-Length: 99999999999999999999"});
    });
    TRemoteDialog Dialog(Host, Boxes, Http, Inline);
    const std::string Address =
        "http://alice:s3cret@127.0.0.1:" + std::to_string(Server.Port()) + "/huge.img";
    EXPECT_FALSE(Request(Dialog, Address));
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text,
              "The server announces a size for the file at http://alice:***@127.0.0.1:" +
                  std::to_string(Server.Port()) +
                  "/huge.img that is larger than the largest size that can be estimated "
                  "(9,223,372,036,854,775,807 bytes).");
    ASSERT_FALSE(Server.Requests().empty());
    EXPECT_EQ(Server.Requests()[0].Header("Authorization"), "Basic YWxpY2U6czNjcmV0");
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
    EXPECT_EQ(Boxes.Messages[0].Text,
              TRemoteDialog::FailureText({"HTTP/1.1 404 Not Found", 404, THttpFailureKind::Status},
                                         Address));
    EXPECT_EQ(Boxes.Messages[0].Caption, "Zovorad");
    EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
}

// Every failure says in plain words what happened, the client's text after
// it as a detail, and leaves the dialog open with the address as typed.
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
    const std::string PlainPort = std::to_string(Plain.Port());
    const THttpTestServer PlainText([](const TRecordedRequest&) { return Response("200 OK", {}); },
                                    THttpTestServer::TMode::BadRequest);
    const struct {
        std::string Address;
        std::string Sentence;
    } Cases[] = {
        {Plain.Url("/to-file"), "neither HTTP nor HTTPS"},
        {Plain.Url("/loop/0"), "too many times"},
        {Plain.Url("/silent"), "The server sent nothing for 1 second"},
        {Untrusted.Url("/"), "certificate could not be verified"},
        {OtherHost.Url("/"), "certificate could not be verified"},
        // HTTPS asked of a server that speaks plain HTTP, and of one that
        // never answers the handshake.
        {"https://127.0.0.1:" + std::to_string(PlainText.Port()) + "/file.zip",
         "did not answer HTTPS on that port"},
        {"https://127.0.0.1:" + PlainPort + "/file.zip",
         "No connection to the server within 1 second"},
        {"nonexistent.invalid/file.zip", "host name in the address is not known"},
        {"https://nonexistent.invalid/file.zip", "host name in the address is not known"},
        {"127.0.0.1:" + std::to_string(Closed.Port()) + "/file.zip", "did not accept a connection"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Address);
        Boxes.Messages.clear();
        TRemoteDialog Dialog(Host, Boxes, Http, Inline);
        EXPECT_FALSE(Request(Dialog, Case.Address));
        EXPECT_TRUE(StayedOpen);
        EXPECT_EQ(AddressAfter, Case.Address);
        EXPECT_EQ(Dialog.DataSize(), 0);
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        const std::string& Text = Boxes.Messages[0].Text;
        const std::string Head = std::string(TRemoteDialog::FailureLead) + " ";
        EXPECT_EQ(Text.substr(0, Head.size()), Head) << Text;
        const std::size_t Detail = Text.find("\r\n\r\nDetails: ");
        ASSERT_NE(Detail, std::string::npos) << Text;
        EXPECT_NE(Text.substr(0, Detail).find(Case.Sentence), std::string::npos) << Text;
    }
}

} // namespace
} // namespace zovorad::test
