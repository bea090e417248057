// The system's HTTP client against servers of the test's own on 127.0.0.1,
// over HTTP and HTTPS. No test reaches beyond the loopback interface: proxies are
// ignored and host names are never given to the system's resolver.
#include "forms/Controls.h"
#include "tests/platform/HttpTestServer.h"
#include "tests/platform/LoopbackHttp.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace zovorad::test {
namespace {

// Drives the system's HTTP client through HEAD requests, one-byte ranged GETs and downloads, and
// checks both what the client reports and what the test server recorded. The parameterised tests
// run once per scheme, with Serve picking a plain or a TLS server; the tests after them fix their
// own server mode or use a closed port. Head, RangeTotal and Get build a new client per call, so
// no setting carries over, while tests that need other settings build the client by hand. Handlers
// capture test locals by reference, so those locals are declared before the server and outlive it.
constexpr const char* Agent = "Dazuvi Zovorad 1.2";

// Returns a new value per call, so a test can shorten a time-out in its own copy without touching
// other requests.
THttpClientOptions LoopbackOptions() {
    return LoopbackClientOptions();
}

// Head through a client set up as the dialog sets it up.
THeadResult Head(const std::string& Url, THttpClientOptions Options = LoopbackOptions(),
                 const std::atomic<bool>* Cancel = nullptr) {
    // Cancel is handed on as a pointer, so the flag has to outlive this call. Null, the default,
    // is what the tests without cancellation pass.
    TSystemHttpClient Client(std::move(Options));
    Client.SetUserAgent(Agent);
    Client.SetFollowRedirects(true);
    return Client.Head(Url, Cancel);
}

// The error of a request that must fail.
EHttpError HeadError(const std::string& Url, THttpClientOptions Options = LoopbackOptions()) {
    // Exceptions unrelated to EHttpError, such as an unexpected EAbort, are not caught here and
    // fail the test themselves. The error goes back by value because E ends with its handler.
    try {
        Head(Url, std::move(Options));
    } catch (const EHttpError& E) {
        return E;
    }
    // FAIL() cannot be used in a function that returns a value, so the failure is recorded without
    // stopping, and the placeholder below lets the caller's checks run on.
    ADD_FAILURE() << "the request for " << Url << " did not fail";
    return EHttpError("", 0);
}

// Location goes out exactly as given, so callers can pass a path or an absolute address. The zero
// length also differs from the lengths of the final responses, so a test notices if it leaks into
// the result.
std::string Redirect(const std::string& Status, const std::string& Location) {
    return Response(Status, {"Location: " + Location, "Content-Length: 0"});
}

// Selects the server kind for a whole run of the parameterised tests.
enum class TScheme { Http, Https };

// Each test runs against a plain and a TLS server.
class HttpClientTest : public ::testing::TestWithParam<TScheme> {
protected:
    // The HTTPS runs depend on loopback TLS being available; the HTTP runs go ahead regardless.
    // The check sits in SetUp because gtest leaves out the test body once SetUp has skipped.
    void SetUp() override {
        if (GetParam() == TScheme::Https) {
            ZOVORAD_SKIP_WITHOUT_LOOPBACK_TLS();
        }
    }
    // Keeps the choice of scheme in one place for both kinds of handler. A lambda given straight
    // to Serve matches this template better than the overload below, so it reaches the server's
    // constructor with its own type. Over HTTPS the server also gets the Trusted certificate,
    // which the client must accept for these tests to pass.
    template <class THandlerKind> std::unique_ptr<THttpTestServer> Serve(THandlerKind Handler) {
        if (GetParam() == TScheme::Http) {
            return std::make_unique<THttpTestServer>(std::move(Handler));
        }
        return std::make_unique<THttpTestServer>(std::move(Handler), THttpTestServer::TMode::Https,
                                                 &TTestPki::Get().Trusted);
    }
    // Chosen when the argument already is a THandler. The explicit template argument is needed: a
    // plain Serve call would pick this overload again and recurse without end.
    std::unique_ptr<THttpTestServer> Serve(THttpTestServer::THandler Handler) {
        return Serve<THttpTestServer::THandler>(std::move(Handler));
    }
    // Converts the lambda to TStreamHandler at the parameter, so the server receives the streaming
    // kind explicitly. Such a handler returns a TReply, that is, the response head together with a
    // function that sends the body.
    std::unique_ptr<THttpTestServer> ServeStream(THttpTestServer::TStreamHandler Handler) {
        return Serve<THttpTestServer::TStreamHandler>(std::move(Handler));
    }
};

TEST_P(HttpClientTest, ReadsTheContentLengthWithOneHeadRequest) {
    // A HEAD response ends with its headers although it announces 1048576 bytes. A client that
    // waited for them would stall instead of returning.
    const auto Server = Serve([](const TRecordedRequest&) {
        return Response("200 OK", {"Content-Length: 1048576", "Content-Type: application/zip"});
    });
    const THeadResult Result = Head(Server->Url("/files/archive.zip"));
    EXPECT_EQ(Result.StatusCode, 200);
    EXPECT_EQ(Result.ContentLength, 1048576);

    const auto Requests = Server->Requests();
    // ASSERT rather than EXPECT, because the lines below index the first element and must not run
    // on an empty list.
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Method, "HEAD");
    EXPECT_EQ(Requests[0].Target, "/files/archive.zip");
    EXPECT_EQ(Requests[0].Header("User-Agent"), Agent);
    EXPECT_EQ(Requests[0].Header("Host"), "127.0.0.1:" + std::to_string(Server->Port()));
}

// Spaces and letters beyond ASCII go percent-encoded; the rest as given.
TEST_P(HttpClientTest, AddressIsSentPercentEncoded) {
    const auto Server =
        Serve([](const TRecordedRequest&) { return Response("200 OK", {"Content-Length: 1"}); });
    // In the second case é is the two UTF-8 bytes c3 a9 and goes out as %c3%a9; the comparison is
    // exact, so the lower-case hex digits count. In the third, %41 is neither decoded to A nor
    // encoded again to %2541. In the last, the fragment after # stays with the client.
    const struct {
        const char* Path;
        const char* Target;
    } Cases[] = {
        {"/my file.zip", "/my%20file.zip"},
        {"/d\xc3\xa9j\xc3\xa0 vu.iso", "/d%c3%a9j%c3%a0%20vu.iso"},
        {"/get?name=a b&x=%41", "/get?name=a%20b&x=%41"},
        {"/plain/path.bin#part", "/plain/path.bin"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Path);
        EXPECT_EQ(Head(Server->Url(Case.Path)).ContentLength, 1);
        // All cases share one server, so the latest recorded request belongs to the current case.
        EXPECT_EQ(Server->Requests().back().Target, Case.Target);
    }
}

TEST_P(HttpClientTest, ResponseWithoutContentLengthGivesMinusOne) {
    const auto Server = Serve(
        [](const TRecordedRequest&) { return Response("200 OK", {"Transfer-Encoding: chunked"}); });
    // The missing length is no failure: the status still arrives, and -1 keeps an unknown length
    // apart from the 0 of an empty file.
    const THeadResult Result = Head(Server->Url("/stream"));
    EXPECT_EQ(Result.StatusCode, 200);
    EXPECT_EQ(Result.ContentLength, -1);
}

// Values that are no whole number read as -1; whole numbers beyond the
// signed 64-bit range as too large, not as missing.
TEST_P(HttpClientTest, ContentLengthValues) {
    // 9223372036854775807 is the largest signed 64-bit value and is returned as it is; one more
    // gives HttpLengthTooLarge. Blanks around the number are dropped, but a sign, a fraction or
    // trailing letters make it unreadable, even in +5. Two header lines that agree give their
    // common value, 7, while 7 and 8 contradict each other and give -1. The list "10, 10" within
    // one line is not merged.
    const struct {
        std::vector<std::string> Headers;
        std::int64_t Expected;
    } Cases[] = {
        {{"Content-Length: 10"}, 10},
        {{"Content-Length: 0"}, 0},
        {{"content-length:   42  "}, 42},
        {{"Content-Length: 9223372036854775807"}, 9223372036854775807},
        {{"Content-Length: 9223372036854775808"}, HttpLengthTooLarge},
        {{"Content-Length: 99999999999999999999"}, HttpLengthTooLarge},
        {{"Content-Length: abc"}, -1},
        {{"Content-Length: -5"}, -1},
        {{"Content-Length: +5"}, -1},
        {{"Content-Length: 12abc"}, -1},
        {{"Content-Length: 1.5"}, -1},
        {{"Content-Length: 10, 10"}, -1},
        {{"Content-Length:"}, -1},
        {{"Content-Length: 7", "Content-Length: 7"}, 7},
        {{"Content-Length: 7", "Content-Length: 8"}, -1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Headers.front());
        const auto Server =
            Serve([&](const TRecordedRequest&) { return Response("200 OK", Case.Headers); });
        EXPECT_EQ(Head(Server->Url("/")).ContentLength, Case.Expected);
    }
}

TEST_P(HttpClientTest, FollowsARedirectChainWithHeadAndTheSameUserAgent) {
    const std::string Scheme = GetParam() == TScheme::Http ? "http" : "https";
    // The chain is /first, then /second by a relative address, then /final?x=1 by an absolute one.
    // The absolute address reuses the Host header the client sent, which carries the right port.
    // The result must be 10, not the 0 or the 999 of the redirects.
    const auto Server = Serve([&](const TRecordedRequest& Request) {
        if (Request.Target == "/first") {
            return Redirect("302 Found", "/second");
        }
        if (Request.Target == "/second") {
            // An absolute address this time, and a length that must not
            // carry over to the final response.
            return Response("301 Moved Permanently",
                            {"Location: " + Scheme + "://" + Request.Header("Host") + "/final?x=1",
                             "Content-Length: 999"});
        }
        return Response("200 OK", {"Content-Length: 10"});
    });
    EXPECT_EQ(Head(Server->Url("/first")).ContentLength, 10);

    const auto Requests = Server->Requests();
    ASSERT_EQ(Requests.size(), 3u);
    const char* Targets[] = {"/first", "/second", "/final?x=1"};
    for (std::size_t I = 0; I < Requests.size(); ++I) {
        EXPECT_EQ(Requests[I].Target, Targets[I]);
        EXPECT_EQ(Requests[I].Method, "HEAD") << Requests[I].Target;
        EXPECT_EQ(Requests[I].Header("User-Agent"), Agent) << Requests[I].Target;
    }
}

// Every kind of redirect is followed with HEAD again: 303 in particular,
// which turns other methods into GET.
TEST_P(HttpClientTest, EveryRedirectStatusIsFollowedWithHead) {
    for (const char* Status : {"301 Moved Permanently", "302 Found", "303 See Other",
                               "307 Temporary Redirect", "308 Permanent Redirect"}) {
        SCOPED_TRACE(Status);
        // A new server per status keeps the request list to this round's two entries: /old and
        // /new.
        const auto Server = Serve([&](const TRecordedRequest& Request) {
            return Request.Target == "/old" ? Redirect(Status, "/new")
                                            : Response("200 OK", {"Content-Length: 5"});
        });
        EXPECT_EQ(Head(Server->Url("/old")).ContentLength, 5);
        const auto Requests = Server->Requests();
        ASSERT_EQ(Requests.size(), 2u);
        EXPECT_EQ(Requests[1].Target, "/new");
        EXPECT_EQ(Requests[1].Method, "HEAD");
    }
}

TEST_P(HttpClientTest, RedirectToTheOtherServerIsFollowed) {
    // This server is plain HTTP in both runs, while the redirecting one follows the test
    // parameter. The HTTPS run therefore also covers a redirect from https to http. It is declared
    // first because the other server's handler uses it by reference.
    const auto Target = std::make_unique<THttpTestServer>(
        [](const TRecordedRequest&) { return Response("200 OK", {"Content-Length: 3"}); });
    const auto Server = Serve(
        [&](const TRecordedRequest&) { return Redirect("302 Found", Target->Url("/elsewhere")); });
    EXPECT_EQ(Head(Server->Url("/here")).ContentLength, 3);
    ASSERT_EQ(Target->Requests().size(), 1u);
    EXPECT_EQ(Target->Requests()[0].Method, "HEAD");
    EXPECT_EQ(Target->Requests()[0].Header("User-Agent"), Agent);
}

TEST_P(HttpClientTest, NotFoundFailsWithTheStatusLine) {
    const auto Server = Serve(
        [](const TRecordedRequest&) { return Response("404 Not Found", {"Content-Length: 0"}); });
    // The message is the bare status line, without headers or a line end, and the code is the HTTP
    // status itself. Failures that have no status to report use -1.
    const EHttpError Error = HeadError(Server->Url("/missing.iso"));
    EXPECT_STREQ(Error.what(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(Error.Code(), 404);
}

TEST_P(HttpClientTest, FinalResponseOutside2xxFailsAfterRedirects) {
    // Each case begins with a 301 to /end, so an error built from the first response would show
    // 301 instead of, say, 403. A 304 lies outside 2xx and fails like the others.
    const struct {
        std::string Reply;
        std::string Text;
        int Code;
    } Cases[] = {
        {Response("500 Internal Server Error", {"Content-Length: 0"}),
         "HTTP/1.1 500 Internal Server Error", 500},
        {Response("403 Forbidden", {"Content-Length: 0"}), "HTTP/1.1 403 Forbidden", 403},
        // A redirect without a target is a final response.
        {Response("302 Found", {"Content-Length: 0"}), "HTTP/1.1 302 Found", 302},
        {Response("304 Not Modified", {}), "HTTP/1.1 304 Not Modified", 304},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        const auto Server = Serve([&](const TRecordedRequest& Request) {
            return Request.Target == "/start" ? Redirect("301 Moved Permanently", "/end")
                                              : Case.Reply;
        });
        const EHttpError Error = HeadError(Server->Url("/start"));
        EXPECT_EQ(Error.what(), Case.Text);
        EXPECT_EQ(Error.Code(), Case.Code);
    }
}

TEST_P(HttpClientTest, RedirectsAreFollowedOnlyWhenSwitchedOn) {
    const auto Server = Serve([](const TRecordedRequest&) { return Redirect("302 Found", "/b"); });
    // Built by hand because Head switches redirects on; this checks the client's default. The
    // server redirects whatever is asked, so a client that followed would leave more than one
    // recorded request.
    TSystemHttpClient Client(LoopbackOptions());
    try {
        Client.Head(Server->Url("/a"));
        ADD_FAILURE() << "a redirect that is not followed is no success";
    } catch (const EHttpError& E) {
        EXPECT_STREQ(E.what(), "HTTP/1.1 302 Found");
        EXPECT_EQ(E.Code(), 302);
    }
    EXPECT_EQ(Server->Requests().size(), 1u);
}

TEST_P(HttpClientTest, RedirectToAnotherSchemeIsRefused) {
    for (const std::string Location :
         {"file:///etc/hostname", "ftp://127.0.0.1:1/file", "dict://127.0.0.1:1/word"}) {
        SCOPED_TRACE(Location);
        const auto Server =
            Serve([&](const TRecordedRequest&) { return Redirect("302 Found", Location); });
        const EHttpError Error = HeadError(Server->Url("/"));
        // The code is -1 and not 302: the response did arrive, but the failure is the client's own
        // refusal to go to the new address. The single recorded request shows that it was not
        // tried again.
        EXPECT_EQ(Error.Code(), -1);
        EXPECT_NE(std::string(Error.what()), "");
        EXPECT_EQ(Server->Requests().size(), 1u);
    }
}

// Twenty redirects are followed; the twenty-first is an error.
TEST_P(HttpClientTest, RedirectLimit) {
    // The path is the hop number. With ChainOf(20), /0 to /19 redirect and /20 answers, which
    // makes 20 redirects and 21 requests. Redirects is captured by value because the handler
    // outlives this call.
    const auto ChainOf = [this](int Redirects) {
        return Serve([Redirects](const TRecordedRequest& Request) {
            const int Hop = std::stoi(Request.Target.substr(1));
            return Hop < Redirects ? Redirect("302 Found", "/" + std::to_string(Hop + 1))
                                   : Response("200 OK", {"Content-Length: 20"});
        });
    };
    const auto Twenty = ChainOf(20);
    EXPECT_EQ(Head(Twenty->Url("/0")).ContentLength, 20);
    EXPECT_EQ(Twenty->Requests().size(), 21u);

    const auto Endless = ChainOf(1000);
    const EHttpError Error = HeadError(Endless->Url("/0"));
    EXPECT_EQ(Error.Code(), -1);
    EXPECT_NE(std::string(Error.what()).find("20"), std::string::npos) << Error.what();
    // Also 21 requests: the answer to /20 is the twenty-first redirect, and the client stops there
    // without asking for /21.
    EXPECT_EQ(Endless->Requests().size(), 21u);
}

TEST_P(HttpClientTest, ServerThatNeverAnswersFailsOnTheStallTimeout) {
    const auto Server = Serve([](const TRecordedRequest&) { return THttpTestServer::NoAnswer; });
    THttpClientOptions Options = LoopbackOptions();
    // One second keeps the test short, and the same number must come back through Seconds(), which
    // shows that the error reports the limit that was set.
    Options.StallTimeoutSeconds = 1;
    const EHttpError Error = HeadError(Server->Url("/"), Options);
    EXPECT_EQ(Error.Code(), -1);
    EXPECT_NE(std::string(Error.what()), "");
    // Connected, so the answer is what did not come.
    EXPECT_EQ(Error.Kind(), THttpFailureKind::Stalled) << Error.what();
    EXPECT_EQ(Error.Seconds(), 1);
    EXPECT_EQ(Server->Requests().size(), 1u);
}

// Bytes that are no HTTP answer (another protocol's greeting on that port).
TEST_P(HttpClientTest, AnAnswerThatIsNotHttpSaysSo) {
    const auto Server =
        Serve([](const TRecordedRequest&) { return std::string("SSH-2.0-OpenSSH_9.2p1\r\n"); });
    const EHttpError Error = HeadError(Server->Url("/"));
    EXPECT_EQ(Error.Code(), -1);
    // Over HTTPS the handshake succeeds and the foreign bytes arrive inside the TLS connection, so
    // the kind is NotHttp in both runs. NotHttps is for a port that does not speak TLS at all.
    EXPECT_EQ(Error.Kind(), THttpFailureKind::NotHttp) << Error.what();
    EXPECT_NE(std::string(Error.what()).find("127.0.0.1"), std::string::npos) << Error.what();
}

// Another thread cancels a request that would otherwise wait for the
// production time-outs (a minute).
TEST_P(HttpClientTest, CancelFromAnotherThreadEndsAHangingRequest) {
    const auto Server = Serve([](const TRecordedRequest&) { return THttpTestServer::NoAnswer; });
    std::atomic<bool> Cancel{false};
    // Waits until the server has recorded the request, so that the flag is raised while the client
    // is waiting for the answer. Raising it earlier could end the request before it was sent,
    // which is the case the next test covers.
    std::thread Canceller([&] {
        while (Server->Requests().empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Cancel = true;
    });
    // EXPECT rather than ASSERT, so that the join below is reached even when the check fails.
    // Destroying a thread that is still joinable would terminate the program.
    EXPECT_THROW(Head(Server->Url("/"), LoopbackOptions(), &Cancel), EAbort);
    Canceller.join();
}

TEST_P(HttpClientTest, CancelledBeforeTheStartSendsNothing) {
    const auto Server = Serve([](const TRecordedRequest&) { return Response("200 OK", {}); });
    const std::atomic<bool> Cancel{true};
    EXPECT_THROW(Head(Server->Url("/"), LoopbackOptions(), &Cancel), EAbort);
    // Connections are counted, not requests: a client that connected and then gave up would leave
    // the request list empty but still fail here.
    EXPECT_EQ(Server->Connections(), 0);
}

// --- The first byte, for the whole length -------------------------------------------

std::int64_t RangeTotal(const std::string& Url) {
    // The client asks by GET for bytes=0-0. The whole length then comes from the response's
    // headers: the total in Content-Range, or Content-Length when the server answers 200.
    TSystemHttpClient Client(LoopbackOptions());
    Client.SetUserAgent(Agent);
    Client.SetFollowRedirects(true);
    return Client.RangeTotal(Url);
}

TEST_P(HttpClientTest, RangedRequestReadsTheWholeLength) {
    // The total is the number after the slash: "bytes 0-0/123456" gives 123456, not the 1 of
    // Content-Length, which counts the part alone. A 206 without a usable Content-Range gives -1
    // for the same reason. The 416 with a total of 0 is a result here, although its status lies
    // outside 2xx.
    const struct {
        std::string Status;
        std::vector<std::string> Headers;
        std::int64_t Expected;
    } Cases[] = {
        {"206 Partial Content", {"Content-Range: bytes 0-0/123456", "Content-Length: 1"}, 123456},
        {"206 Partial Content",
         {"content-range:  bytes 0-0/9223372036854775807 "},
         9223372036854775807},
        {"206 Partial Content", {"Content-Range: bytes 0-0/*"}, -1},
        {"206 Partial Content", {"Content-Range: items 0-0/10"}, -1},
        {"206 Partial Content", {"Content-Range: bytes 0-0/-5"}, -1},
        {"206 Partial Content", {"Content-Range: bytes x-y/10"}, -1},
        {"206 Partial Content", {"Content-Length: 1"}, -1},
        // An empty file has no first byte.
        {"416 Range Not Satisfiable", {"Content-Range: bytes */0", "Content-Length: 0"}, 0},
        // A server that ignores ranges sends the whole file, announced.
        {"200 OK", {"Content-Length: 4096"}, 4096},
        {"200 OK", {"Transfer-Encoding: chunked"}, -1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Status + " " + Case.Headers.front());
        // One body byte is offered in all cases, even where 4096 are announced, so the expected
        // lengths can come from the headers alone.
        const auto Server = ServeStream([&](const TRecordedRequest&) {
            return TReply{Response(Case.Status, Case.Headers), FastBody(1)};
        });
        EXPECT_EQ(RangeTotal(Server->Url("/file.bin")), Case.Expected);
        const auto Requests = Server->Requests();
        ASSERT_EQ(Requests.size(), 1u);
        EXPECT_EQ(Requests[0].Method, "GET");
        EXPECT_EQ(Requests[0].Header("Range"), "bytes=0-0");
        EXPECT_EQ(Requests[0].Header("User-Agent"), Agent);
    }
}

// A server that streams forever whatever was asked keeps nobody busy: the
// request ends with the headers and the connection closes.
TEST_P(HttpClientTest, RangedRequestClosesAnEndlessBodyAtOnce) {
    // Both are atomic because the body function writes them on the server's side while the test
    // thread runs.
    std::atomic<std::uint64_t> Sent{0};
    std::atomic<bool> Gone{false};
    const auto Server = ServeStream([&](const TRecordedRequest&) {
        return TReply{Response("200 OK", {"Content-Length: 1000000000000"}),
                      [&](const std::function<bool(const std::string&)>& Send) {
                          // PacedBody does the sending itself, so Gone turns true after it has
                          // returned, that is, once the server has stopped sending.
                          PacedBody(1 << 20, 0, &Sent)(Send);
                          Gone = true;
                      }};
    });
    EXPECT_EQ(RangeTotal(Server->Url("/live")), 1000000000000);
    // The server notices the closed connection at its next pieces.
    for (int I = 0; I < 500 && !Gone; ++I) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(Gone);
}

TEST_P(HttpClientTest, RangedRequestFollowsRedirectsAndFailsOutside2xx) {
    const auto Server = ServeStream([](const TRecordedRequest& Request) {
        if (Request.Target == "/old") {
            // The null function stands for a response without a body.
            return TReply{Redirect("301 Moved Permanently", "/new"), nullptr};
        }
        if (Request.Target == "/new") {
            return TReply{Response("206 Partial Content",
                                   {"Content-Range: bytes 0-0/77", "Content-Length: 1"}),
                          FastBody(1)};
        }
        return TReply{Response("404 Not Found", {"Content-Length: 9"}), FastBody(9)};
    });
    EXPECT_EQ(RangeTotal(Server->Url("/old")), 77);
    const auto Requests = Server->Requests();
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[1].Method, "GET");
    // The range has to survive the redirect. Without it the second request would ask for the whole
    // file.
    EXPECT_EQ(Requests[1].Header("Range"), "bytes=0-0");
    // HeadError sends its request through Head, so the failure of a ranged request is caught by
    // hand.
    try {
        RangeTotal(Server->Url("/gone"));
        ADD_FAILURE() << "a 404 is no length";
    } catch (const EHttpError& E) {
        EXPECT_STREQ(E.what(), "HTTP/1.1 404 Not Found");
        EXPECT_EQ(E.Code(), 404);
    }
}

// --- Downloads ---------------------------------------------------------------------

// Counts what arrives; ends the transfer once Limit bytes have come.
class TCountingSink : public IHttpBodySink {
public:
    // A limit of 0, the default, means no limit.
    explicit TCountingSink(std::uint64_t ALimit = 0) : Limit(ALimit) {}
    // Returning false ends the transfer. With a limit of 10, pieces of 4 and 6 bytes give true and
    // then false, since 10 is no longer below the limit. A piece is counted whole, so Bytes can
    // end above Limit.
    bool Received(std::size_t Count) override {
        Bytes += Count;
        return Limit == 0 || Bytes < Limit;
    }
    // Leaves the decision to Received, so this sink does not end a transfer between pieces.
    bool Continue() override { return true; }
    std::uint64_t Bytes = 0;
    std::uint64_t Limit;
};

// The sink belongs to the caller, who reads its count after the call, including when the call
// throws.
TGetResult Get(const std::string& Url, IHttpBodySink& Sink) {
    TSystemHttpClient Client(LoopbackOptions());
    Client.SetUserAgent(Agent);
    Client.SetFollowRedirects(true);
    return Client.Get(Url, Sink);
}

TEST_P(HttpClientTest, DownloadCountsTheFinalBodyOnly) {
    // The redirect carries five bytes of its own, "moved". Were they passed to the sink, the count
    // would be 3000005.
    const auto Server = ServeStream([](const TRecordedRequest& Request) {
        if (Request.Target == "/start") {
            return TReply{Response("302 Found", {"Location: /file", "Content-Length: 5"}),
                          [](const auto& Send) { Send("moved"); }};
        }
        return TReply{Response("200 OK", {"Content-Length: 3000000"}), FastBody(3000000)};
    });
    TCountingSink Sink;
    const TGetResult Result = Get(Server->Url("/start"), Sink);
    EXPECT_EQ(Result.StatusCode, 200);
    EXPECT_FALSE(Result.EndedBySink);
    EXPECT_EQ(Sink.Bytes, 3000000u);
    const auto Requests = Server->Requests();
    ASSERT_EQ(Requests.size(), 2u);
    for (const auto& Request : Requests) {
        EXPECT_EQ(Request.Method, "GET");
        EXPECT_EQ(Request.Header("User-Agent"), Agent);
        // A plain download sends no Range header, and Header gives an empty string for it.
        EXPECT_EQ(Request.Header("Range"), "");
    }
}

TEST_P(HttpClientTest, ADownloadThatFailsPassesNoBody) {
    const auto Server = ServeStream([](const TRecordedRequest&) {
        return TReply{Response("404 Not Found", {"Content-Length: 100000"}), FastBody(100000)};
    });
    TCountingSink Sink;
    try {
        Get(Server->Url("/missing"), Sink);
        ADD_FAILURE() << "a 404 is no download";
    } catch (const EHttpError& E) {
        EXPECT_STREQ(E.what(), "HTTP/1.1 404 Not Found");
        EXPECT_EQ(E.Code(), 404);
    }
    // The body of the 404 must not reach the sink, or an error page would be counted as part of
    // the file.
    EXPECT_EQ(Sink.Bytes, 0u);
}

TEST_P(HttpClientTest, TheSinkEndsAnEndlessDownload) {
    const auto Server = ServeStream([](const TRecordedRequest&) {
        // No length is announced, so the client cannot tell from the headers where the body ends.
        return TReply{Response("200 OK", {}), PacedBody(8 << 20, 0)};
    });
    TCountingSink Sink(1 << 20);
    const TGetResult Result = Get(Server->Url("/endless"), Sink);
    EXPECT_TRUE(Result.EndedBySink);
    // At least 1048576 bytes, not exactly: the piece that reaches the limit is counted in full.
    // Ending by the sink is an ordinary result, marked by EndedBySink, and not an exception.
    EXPECT_GE(Sink.Bytes, 1u << 20);
}

// Cancel reaches a download whose body keeps coming, not only one that
// waits for the network.
TEST_P(HttpClientTest, CancelEndsADownloadThatKeepsComing) {
    const auto Server = ServeStream([](const TRecordedRequest&) {
        return TReply{Response("200 OK", {}), PacedBody(8 << 20, 0)};
    });
    // Cancels at the first bytes; ends the transfer itself only far later.
    class TCancellingSink : public TCountingSink {
    public:
        // The limit of 33554432 bytes is a fallback. If the client ignored Cancel, the sink would
        // still end the transfer, and the test would fail for want of EAbort instead of running
        // on.
        TCancellingSink() : TCountingSink(32 << 20) {}
        bool Received(std::size_t Count) override {
            Cancel = true;
            return TCountingSink::Received(Count);
        }
        std::atomic<bool> Cancel{false};
    } Sink;
    // Built by hand because the Get helper has no parameter for a cancel flag.
    TSystemHttpClient Client(LoopbackOptions());
    EXPECT_THROW(Client.Get(Server->Url("/endless"), Sink, &Sink.Cancel), EAbort);
    // Shows that the flag ended the transfer before the sink's own limit was reached.
    EXPECT_LT(Sink.Bytes, Sink.Limit);
}

// The function at the end replaces the numeric suffix in the test names, giving for example
// Schemes/HttpClientTest.RedirectLimit/Https. gtest requires these suffixes to be unique and made
// of plain characters.
INSTANTIATE_TEST_SUITE_P(Schemes, HttpClientTest, ::testing::Values(TScheme::Http, TScheme::Https),
                         [](const auto& Info) {
                             return Info.param == TScheme::Http ? "Http" : "Https";
                         });

// ---------------------------------------------------------------------------
// TLS verification

TEST(HttpsVerification, CertificateOfAnUnknownAuthorityIsRefused) {
    ZOVORAD_SKIP_WITHOUT_LOOPBACK_TLS();
    THttpTestServer Server([](const TRecordedRequest&) { return Response("200 OK", {}); },
                           THttpTestServer::TMode::Https, &TTestPki::Get().Untrusted);
    const EHttpError Error = HeadError(Server.Url("/"));
    EXPECT_EQ(Error.Code(), -1);
    EXPECT_NE(std::string(Error.what()), "");
    EXPECT_EQ(Error.Kind(), THttpFailureKind::Certificate) << Error.what();
    // Verification belongs to the handshake, so the refusal must come before the address path or
    // any header has been sent.
    EXPECT_TRUE(Server.Requests().empty());
}

TEST(HttpsVerification, CertificateForAnotherHostIsRefused) {
    ZOVORAD_SKIP_WITHOUT_LOOPBACK_TLS();
    THttpTestServer Server([](const TRecordedRequest&) { return Response("200 OK", {}); },
                           THttpTestServer::TMode::Https, &TTestPki::Get().OtherHost);
    const EHttpError Error = HeadError(Server.Url("/"));
    EXPECT_EQ(Error.Code(), -1);
    // The message has to name the host that was asked for, since the certificate was issued for a
    // different one.
    EXPECT_NE(std::string(Error.what()).find("127.0.0.1"), std::string::npos) << Error.what();
    EXPECT_EQ(Error.Kind(), THttpFailureKind::Certificate) << Error.what();
    EXPECT_TRUE(Server.Requests().empty());
}

TEST(HttpsVerification, HttpsToAPlainHttpPortSaysItIsNoHttps) {
    // Needs no TLS on the server's side, hence no skip. The address is put together by hand to
    // force https onto a port that speaks plain HTTP.
    THttpTestServer Server([](const TRecordedRequest&) { return Response("200 OK", {}); },
                           THttpTestServer::TMode::BadRequest);
    const std::string Url = "https://127.0.0.1:" + std::to_string(Server.Port()) + "/";
    const EHttpError Error = HeadError(Url);
    EXPECT_EQ(Error.Code(), -1);
    EXPECT_EQ(Error.Kind(), THttpFailureKind::NotHttps) << Error.what();
}

TEST(HttpsVerification, HandshakeThatNeverCompletesFailsOnTheConnectTimeout) {
    // The server accepts the TCP connection but leaves the TLS handshake unanswered. The connect
    // time-out covers the handshake too, so the kind is ConnectTimeout and not Stalled.
    THttpTestServer Server([](const TRecordedRequest&) { return THttpTestServer::NoAnswer; },
                           THttpTestServer::TMode::SilentTcp);
    THttpClientOptions Options = LoopbackOptions();
    Options.ConnectTimeoutMs = 500;
    const std::string Url = "https://127.0.0.1:" + std::to_string(Server.Port()) + "/";
    const EHttpError Error = HeadError(Url, Options);
    EXPECT_EQ(Error.Code(), -1);
    EXPECT_NE(std::string(Error.what()), "");
    EXPECT_EQ(Error.Kind(), THttpFailureKind::ConnectTimeout) << Error.what();
}

// ---------------------------------------------------------------------------
// Failures before any server answers

TEST(HttpConnectFailure, FailsWithTheClientsDescriptionAndCodeMinusOne) {
    // Kept in scope for the whole test, because the addresses below use its port as one where
    // nothing listens.
    const TClosedLoopbackPort Closed;
    const std::string Port = std::to_string(Closed.Port());
    const struct {
        std::string Url;
        std::string Mentions;
        THttpFailureKind Kind;
    } Cases[] = {
        // (The system's resolver would name the host; the loopback
        // stand-in only says that resolving failed.)
        {"http://nonexistent.invalid/file.zip", "resolve", THttpFailureKind::NameNotFound},
        {"https://nonexistent.invalid/file.zip", "resolve", THttpFailureKind::NameNotFound},
        {"http://127.0.0.1:" + Port + "/", Port, THttpFailureKind::Refused},
        {"https://127.0.0.1:" + Port + "/", Port, THttpFailureKind::Refused},
        {"ftp://127.0.0.1:" + Port + "/", "ftp", THttpFailureKind::RedirectElsewhere},
        {"http://", "", THttpFailureKind::Other},
    };
    for (const auto& Case : Cases) {
        if (Case.Mentions == "resolve" && !LoopbackNameResolution) {
            continue; // the question would reach the system's name server
        }
        SCOPED_TRACE(Case.Url);
        const EHttpError Error = HeadError(Case.Url);
        EXPECT_EQ(Error.Code(), -1);
        const std::string Text = Error.what();
        EXPECT_NE(Text, "");
        EXPECT_NE(Text.find(Case.Mentions), std::string::npos) << Text;
        EXPECT_EQ(Error.Kind(), Case.Kind) << Text;
    }
}

} // namespace
} // namespace zovorad::test
