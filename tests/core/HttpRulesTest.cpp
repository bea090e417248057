// The rules of every system's HTTP client over a scripted exchange: what
// each request wants of the response, the status rules, the redirects and
// the meaning of failures.
#include "core/Errors.h"
#include "core/HttpClient.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace zovorad {
namespace {

// What the scripted exchange answers to one request.
struct TAnswer {
    std::vector<std::string> Head;      // the lines of the head; none: no head arrives
    std::vector<std::size_t> Body = {}; // pieces told while they are wanted
    std::optional<THttpFailureKind> Failure = std::nullopt; // thrown instead of a head
    std::optional<double> Handshake = std::nullopt;
};

TAnswer Answer(const std::string& StatusLine, std::vector<std::string> Headers = {},
               std::vector<std::size_t> Body = {}) {
    Headers.insert(Headers.begin(), StatusLine);
    return TAnswer{std::move(Headers), std::move(Body)};
}

TAnswer Redirect(const std::string& Location) {
    return Answer("HTTP/1.1 302 Found", {"Location: " + Location});
}

class TScriptedClient : public THttpClientBase {
public:
    explicit TScriptedClient(THttpOptions Options = {}) : THttpClientBase(Options) {
        SetUserAgent("Agent/1");
        SetFollowRedirects(true);
    }
    std::function<TAnswer(const THttpRequest& Request)> Script;
    std::vector<THttpRequest> Requests;
    std::size_t BodyTold = 0;

protected:
    THttpExchangeEnd Exchange(const THttpRequest& Request, IHttpExchangeEvents& Events) override {
        Requests.push_back(Request);
        const TAnswer Answer = Script(Request);
        if (!Events.Continue()) {
            return {};
        }
        if (Answer.Failure) {
            throw EHttpError("the client's text", -1, *Answer.Failure);
        }
        THttpResponseHead Head;
        for (const std::string& Line : Answer.Head) {
            Head.ReadLine(Line);
        }
        if (!Events.HeadArrived(Head)) {
            return {};
        }
        for (const std::size_t Piece : Answer.Body) {
            BodyTold += Piece;
            if (!Events.BodyArrived(Piece)) {
                return {};
            }
        }
        return {Answer.Handshake};
    }
};

// Counts the body; has enough once Limit bytes have come (0: never).
class TSink : public IHttpBodySink {
public:
    explicit TSink(std::size_t ALimit = 0) : Limit(ALimit) {}
    bool Received(std::size_t Count) override {
        Bytes += Count;
        return Limit == 0 || Bytes < Limit;
    }
    bool Continue() override { return true; }
    std::size_t Bytes = 0;
    std::size_t Limit;
};

template <class TCall> EHttpError ErrorOf(TCall Call) {
    try {
        Call();
    } catch (const EHttpError& E) {
        return E;
    }
    ADD_FAILURE() << "no failure";
    return EHttpError("", 0);
}

TEST(HttpResponseHeadTest, ReadsTheHeadersOfTheLastStatusLine) {
    THttpResponseHead Head;
    for (const char* Line :
         {"HTTP/1.1 100 Continue", "Content-Length: 5", "HTTP/1.1 206 Partial", "content-length: 7",
          "Content-Length:7", "Content-Range:  bytes 0-0/9 ", "Location:  /next ", "X-Other: 1",
          "no colon"}) {
        Head.ReadLine(Line);
    }
    EXPECT_EQ(Head.Status, 206);
    EXPECT_EQ(Head.StatusLine, "HTTP/1.1 206 Partial");
    EXPECT_EQ(Head.ContentLength, 7);
    EXPECT_EQ(Head.ContentRange, "bytes 0-0/9");
    EXPECT_EQ(Head.Location, "/next");
    Head.ReadLine("Content-Length: 8");
    EXPECT_EQ(Head.ContentLength, -1) << "differing lengths are no length";
}

TEST(HttpRulesTest, HeadSucceedsOn2xxOnly) {
    const struct {
        TAnswer Reply;
        int Code; // the result's, or the error's
        bool Success;
        const char* Text; // the error's
    } Cases[] = {
        {Answer("HTTP/1.1 200 OK", {"Content-Length: 12"}), 200, true, ""},
        {Answer("HTTP/1.1 204 No Content"), 204, true, ""},
        {Answer("HTTP/1.1 404 Not Found"), 404, false, "HTTP/1.1 404 Not Found"},
        // A redirect without a target, and 304, are final responses.
        {Answer("HTTP/1.1 302 Found"), 302, false, "HTTP/1.1 302 Found"},
        {Answer("HTTP/1.1 304 Not Modified", {"Location: /x"}), 304, false,
         "HTTP/1.1 304 Not Modified"},
        {Answer("HTTP/1.1 abc"), -1, false, "HTTP/1.1 abc"},
        {TAnswer{{}}, -1, false, "HTTP status -1"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        TScriptedClient Client;
        Client.Script = [&](const THttpRequest&) { return Case.Reply; };
        if (Case.Success) {
            const THeadResult Result = Client.Head("http://host/file");
            EXPECT_EQ(Result.StatusCode, Case.Code);
            EXPECT_EQ(Result.ContentLength, Case.Code == 200 ? 12 : -1);
        } else {
            const EHttpError Error = ErrorOf([&] { Client.Head("http://host/file"); });
            EXPECT_STREQ(Error.what(), Case.Text);
            EXPECT_EQ(Error.Code(), Case.Code);
        }
        ASSERT_EQ(Client.Requests.size(), 1u);
        EXPECT_EQ(Client.Requests[0].Kind, THttpRequestKind::Head);
        EXPECT_EQ(Client.Requests[0].UserAgent, "Agent/1");
        EXPECT_EQ(Client.BodyTold, 0u);
    }
}

TEST(HttpRulesTest, RangedRequestReadsTheTotalFromTheHeadAlone) {
    const struct {
        TAnswer Reply;
        std::int64_t Total;
    } Cases[] = {
        {Answer("HTTP/1.1 206 Partial Content",
                {"Content-Range: bytes 0-0/123", "Content-Length: 1"}, {1}),
         123},
        {Answer("HTTP/1.1 416 Range Not Satisfiable", {"Content-Range: bytes */0"}), 0},
        {Answer("HTTP/1.1 200 OK", {"Content-Length: 4096"}, {4096}), 4096},
        {Answer("HTTP/1.1 200 OK", {}, {4096}), -1},
        {Answer("HTTP/1.1 203 Non-Authoritative", {"Content-Length: 5"}), -1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Reply.Head.front());
        TScriptedClient Client;
        Client.Script = [&](const THttpRequest&) { return Case.Reply; };
        EXPECT_EQ(Client.RangeTotal("http://host/file"), Case.Total);
        ASSERT_EQ(Client.Requests.size(), 1u);
        EXPECT_EQ(Client.Requests[0].Kind, THttpRequestKind::Range);
        EXPECT_EQ(Client.BodyTold, 0u) << "the body is not read";
    }
    TScriptedClient Client;
    Client.Script = [](const THttpRequest&) { return Answer("HTTP/1.1 410 Gone", {}, {9}); };
    EXPECT_EQ(ErrorOf([&] { Client.RangeTotal("http://host/file"); }).Code(), 410);
}

TEST(HttpRulesTest, RedirectsAreTakenAgainstTheAddressThatAnswered) {
    const struct {
        const char* From;
        const char* Location;
        const char* To;
    } Cases[] = {
        {"http://host:81/a/b?q=1", "/x", "http://host:81/x"},
        {"http://host:81/a/b?q=1", "c?d", "http://host:81/a/c?d"},
        {"http://host:81/a/b?q=1", "?y", "http://host:81/a/b?y"},
        {"http://host:81", "c", "http://host:81/c"},
        {"https://host/a", "//other:82/p", "https://other:82/p"},
        {"http://host/a", "https://secure/z", "https://secure/z"},
        // A downgrade from https is followed as any other hop.
        {"https://host/a", "http://plain/z", "http://plain/z"},
        {"http://host/a", "/my file \xc3\xa9", "http://host/my%20file%20%c3%a9"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.From) + " + " + Case.Location);
        TScriptedClient Client;
        Client.Script = [&](const THttpRequest&) {
            return Client.Requests.size() == 1 ? Redirect(Case.Location)
                                               : Answer("HTTP/1.1 200 OK", {"Content-Length: 3"});
        };
        EXPECT_EQ(Client.Head(Case.From).ContentLength, 3);
        ASSERT_EQ(Client.Requests.size(), 2u);
        EXPECT_EQ(Client.Requests[1].Url, Case.To);
        EXPECT_EQ(Client.Requests[1].Kind, THttpRequestKind::Head);
        EXPECT_EQ(Client.Requests[1].UserAgent, "Agent/1");
    }
}

TEST(HttpRulesTest, RedirectLimitsAndSchemes) {
    TScriptedClient Client;
    int Redirects = 0;
    Client.Script = [&](const THttpRequest&) {
        return static_cast<int>(Client.Requests.size()) <= Redirects
                   ? Redirect("/" + std::to_string(Client.Requests.size()))
                   : Answer("HTTP/1.1 200 OK", {"Content-Length: 1"});
    };
    Redirects = THttpClientBase::MaxRedirects;
    EXPECT_EQ(Client.Head("http://host/0").ContentLength, 1);
    EXPECT_EQ(Client.Requests.size(), 21u);

    Client.Requests.clear();
    Redirects = 1000;
    EHttpError Error = ErrorOf([&] { Client.Head("http://host/0"); });
    EXPECT_EQ(Error.Kind(), THttpFailureKind::TooManyRedirects);
    EXPECT_NE(std::string(Error.what()).find("20"), std::string::npos) << Error.what();
    EXPECT_EQ(Client.Requests.size(), 21u);

    // Another scheme is refused before it is asked, typed or sent on to.
    Client.Requests.clear();
    Client.Script = [](const THttpRequest&) { return Redirect("ftp://host/file"); };
    Error = ErrorOf([&] { Client.Head("http://host/"); });
    EXPECT_EQ(Error.Kind(), THttpFailureKind::RedirectElsewhere);
    EXPECT_EQ(Client.Requests.size(), 1u);
    Error = ErrorOf([&] { Client.Head("file:///etc/hostname"); });
    EXPECT_EQ(Error.Kind(), THttpFailureKind::RedirectElsewhere);
    EXPECT_EQ(Client.Requests.size(), 1u);
    EXPECT_EQ(ErrorOf([&] { Client.Head("http://:80/"); }).Code(), -1);

    // Switched off, a redirect is a final response.
    Client.Requests.clear();
    Client.SetFollowRedirects(false);
    EXPECT_EQ(ErrorOf([&] { Client.Head("http://host/"); }).Code(), 302);
    EXPECT_EQ(Client.Requests.size(), 1u);
}

TEST(HttpRulesTest, DownloadPassesTheFinalSuccessfulBodyOnly) {
    TScriptedClient Client;
    Client.Script = [&](const THttpRequest& Request) {
        if (Request.Url == "http://host/start") {
            return TAnswer{{"HTTP/1.1 302 Found", "Location: /file"}, {5}, std::nullopt, 0.25};
        }
        if (Request.Url == "http://host/file") {
            return TAnswer{{"HTTP/1.1 200 OK"}, {1000, 2000}, std::nullopt, 0.5};
        }
        return Answer("HTTP/1.1 404 Not Found", {}, {100});
    };
    TSink Sink;
    TGetResult Result = Client.Get("http://host/file", Sink);
    EXPECT_EQ(Result.StatusCode, 200);
    EXPECT_FALSE(Result.EndedBySink);
    EXPECT_EQ(Sink.Bytes, 3000u);
    EXPECT_EQ(Result.HandshakeSeconds, 0.5);

    // A redirect's body is dropped, and the handshake of several hops is
    // not told.
    Sink.Bytes = 0;
    Result = Client.Get("http://host/start", Sink);
    EXPECT_EQ(Sink.Bytes, 3000u);
    EXPECT_EQ(Result.HandshakeSeconds, std::nullopt);
    for (const THttpRequest& Request : Client.Requests) {
        EXPECT_EQ(Request.Kind, THttpRequestKind::Get);
    }

    Sink.Bytes = 0;
    EXPECT_EQ(ErrorOf([&] { Client.Get("http://host/missing", Sink); }).Code(), 404);
    EXPECT_EQ(Sink.Bytes, 0u);

    TSink Enough(1500);
    Result = Client.Get("http://host/file", Enough);
    EXPECT_TRUE(Result.EndedBySink);
    EXPECT_EQ(Enough.Bytes, 3000u);
    EXPECT_EQ(Result.StatusCode, 200);
}

TEST(HttpRulesTest, CancelEndsTheRequestWithEAbort) {
    std::atomic<bool> Cancel{true};
    TScriptedClient Client;
    Client.Script = [&](const THttpRequest&) { return Answer("HTTP/1.1 200 OK"); };
    EXPECT_THROW(Client.Head("http://host/", &Cancel), EAbort);
    EXPECT_TRUE(Client.Requests.empty()) << "nothing is sent once cancelled";

    // Cancelled while it runs, even when the exchange then fails.
    Cancel = false;
    Client.Script = [&](const THttpRequest&) {
        Cancel = true;
        return Answer("HTTP/1.1 200 OK");
    };
    EXPECT_THROW(Client.Head("http://host/", &Cancel), EAbort);
    Cancel = false;
    Client.Script = [&](const THttpRequest&) {
        Cancel = true;
        return TAnswer{{}, {}, THttpFailureKind::ConnectionLost};
    };
    TSink Sink;
    EXPECT_THROW(Client.Get("http://host/", Sink, &Cancel), EAbort);
}

TEST(HttpRulesTest, FailuresTellTheirSecondsAndTheHost) {
    THttpOptions Options;
    Options.ConnectTimeoutMs = 2500;
    Options.StallTimeoutSeconds = 7;
    const struct {
        THttpFailureKind Kind;
        long ConnectTimeoutMs;
        long Seconds;
        const char* Text;
    } Cases[] = {
        {THttpFailureKind::ConnectTimeout, 2500, 2, "the client's text"},
        {THttpFailureKind::ConnectTimeout, 300, 1, "the client's text"},
        {THttpFailureKind::Stalled, 2500, 7, "the client's text"},
        {THttpFailureKind::NotHttp, 2500, 0, "the client's text (host port 8080)"},
        {THttpFailureKind::Refused, 2500, 0, "the client's text"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Options.ConnectTimeoutMs = Case.ConnectTimeoutMs;
        TScriptedClient Client(Options);
        Client.Script = [&](const THttpRequest&) { return TAnswer{{}, {}, Case.Kind}; };
        const EHttpError Error = ErrorOf([&] { Client.Head("http://user:pw@host:8080/file"); });
        EXPECT_EQ(Error.Kind(), Case.Kind);
        EXPECT_EQ(Error.Seconds(), Case.Seconds);
        EXPECT_STREQ(Error.what(), Case.Text);
        EXPECT_EQ(Error.Code(), -1);
    }
}

} // namespace
} // namespace zovorad
