// The HTTP client that the remote file size dialog asks for a file's length
// and the download measurement times a download with. The dialogs see only
// these interfaces; the operating system's client lives in the platform
// layer and tests substitute their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zovorad {

// What went wrong in a failed exchange, as far as the user can act on it.
enum class THttpFailureKind : std::uint8_t {
    Other,            // none of those below: the client's text tells
    Status,           // the server answered with an error status
    NameNotFound,     // the host name does not resolve
    Refused,          // no connection: refused, or the host is unreachable
    ConnectTimeout,   // no connection within the time allowed
    Stalled,          // connected, then nothing arrived for Seconds
    NotHttps,         // the TLS handshake failed: no HTTPS on that port
    Certificate,      // the server's certificate could not be trusted
    TooManyRedirects, // redirected more often than allowed
    RedirectElsewhere,// redirected to an address that is neither HTTP nor HTTPS
    NoAnswer,         // the server closed the connection without an answer
    ConnectionLost,   // the connection broke during the exchange
    NotHttp,          // the server answered, but not in HTTP
};

// A failed exchange. The text is the final response's status line (for
// example "HTTP/1.1 404 Not Found") with its status code, or the client's
// description of a failure that happened before any status line arrived (a
// name that does not resolve, a refused connection, a failed TLS
// verification, a time-out, a refused redirect) with the code -1. The kind
// says what it means for the user; Seconds is the time waited for a
// time-out or a stall.
class EHttpError : public std::runtime_error {
public:
    EHttpError(const std::string& Text, int Code,
               THttpFailureKind Kind = THttpFailureKind::Other, long Seconds = 0)
        : std::runtime_error(Text), FCode(Code),
          FKind(Code > 0 && Kind == THttpFailureKind::Other ? THttpFailureKind::Status : Kind),
          FSeconds(Seconds) {}
    int Code() const noexcept { return FCode; }
    THttpFailureKind Kind() const noexcept { return FKind; }
    long Seconds() const noexcept { return FSeconds; }

private:
    int FCode;
    THttpFailureKind FKind;
    long FSeconds;
};

// A length that the server announced as a whole number beyond the signed
// 64-bit range: known, but too large to use.
inline constexpr std::int64_t HttpLengthTooLarge = -2;

// The final response of a successful exchange.
struct THeadResult {
    int StatusCode = -1;
    // The Content-Length of the final response; HttpLengthTooLarge for a
    // whole number beyond the signed 64-bit range, -1 when it is missing or
    // is no whole number.
    std::int64_t ContentLength = -1;
};

// Takes the body of a download as it arrives. Only the counts pass: the
// bytes themselves are dropped as soon as they have been counted.
class IHttpBodySink {
public:
    virtual ~IHttpBodySink() = default;
    // Count bytes of the final response's body have arrived. False ends the
    // transfer there, as a success.
    virtual bool Received(std::size_t Count) = 0;
    // Asked while the transfer waits for the network, at least every tenth
    // of a second, and after each arrival. False ends the transfer there, as
    // a success.
    virtual bool Continue() = 0;
};

// How a download ended.
struct TGetResult {
    int StatusCode = -1;
    // False: the body arrived to its end; true: the sink ended the transfer.
    bool EndedBySink = false;
    // The seconds that the TCP handshake with the server took (the connect
    // alone: no name resolution, no TLS), when the download opened one new
    // connection straight to the server. Unknown when a proxy may have been
    // in the way, a redirect was followed or a kept connection was used.
    std::optional<double> HandshakeSeconds;
};

// One client for one exchange at a time, over HTTP or HTTPS (with
// certificate and host name verification).
class IHttpClient {
public:
    virtual ~IHttpClient() = default;

    virtual void SetUserAgent(const std::string& UserAgent) = 0;
    // Redirects (3xx other than 304, with a Location) are followed with the
    // same method again, to http and https addresses only. Off by default.
    virtual void SetFollowRedirects(bool Follow) = 0;

    // Sends a HEAD request for Url and waits for the final response. A final
    // response with a 2xx status is the result; any other one, and every
    // failure on the way, throws EHttpError. The call may run on any thread;
    // when Cancel is given and becomes true (from any thread) the exchange
    // stops promptly and the call throws EAbort.
    virtual THeadResult Head(const std::string& Url, const std::atomic<bool>* Cancel = nullptr) = 0;

    // Asks for the first byte of Url with a GET carrying "Range: bytes=0-0"
    // and returns the whole length that the final response names: the total
    // of the Content-Range of a 206 answer ("bytes 0-0/123456"), of a 416
    // answer ("bytes */0", an empty file), or the Content-Length of a 200
    // answer (a server that ignores ranges). -1 when it names none,
    // HttpLengthTooLarge as for Head. Reads no
    // more than a few bytes of any body and then closes the connection, so a
    // server that streams forever keeps nobody busy. Redirects, failures and
    // Cancel as for Head.
    virtual std::int64_t RangeTotal(const std::string& Url,
                                    const std::atomic<bool>* Cancel = nullptr) = 0;

    // Downloads Url with a GET, passing the body of a 2xx final response to
    // Sink as it arrives, and returns once the body has ended or Sink ended
    // the transfer. A final response outside 2xx throws EHttpError before
    // any of its body reaches Sink; failures and Cancel as for Head.
    virtual TGetResult Get(const std::string& Url, IHttpBodySink& Sink,
                           const std::atomic<bool>* Cancel = nullptr) = 0;
};

// The User-Agent of every request the program sends.
inline constexpr const char* HttpUserAgent = "Dazuvi Zovorad 1.2";

// The address requested for a typed text: as typed when it begins with
// "http://" or "https://" in any letter case, else with "http://" before it
// (a host name and a path).
std::string HttpRequestUrl(const std::string& Text);

// The scheme that Text names before "://" when it is neither http nor https
// in any letter case ("ftp" for "ftp://host/file"); empty when it names
// http, https or no scheme at all.
std::string UnsupportedScheme(const std::string& Text);
// The message for an address with such a scheme.
std::string UnsupportedSchemeText(const std::string& Scheme);
// The message for a typed address that names another scheme than http or
// https; empty when it may be requested.
std::string UnsupportedAddressText(const std::string& Text);

// Header values as the clients read them.
// A Content-Length value: one or more decimal digits (spaces around them
// allowed) that fit a signed 64-bit number. More digits than fit read as
// HttpLengthTooLarge; anything else (a sign, a list, other characters) reads
// as -1.
std::int64_t ParseContentLength(std::string_view Value);
// The whole length that a Content-Range value names after its "/":
// "bytes 0-0/123456" and "bytes */123456" give 123456; an unknown length
// ("bytes 0-0/*"), another unit or a malformed value give -1.
std::int64_t ContentRangeTotal(std::string_view Value);

// How a request failed: the text, code, kind and seconds of EHttpError, or
// the text of any other error with the code -1.
struct THttpFailure {
    std::string Text;
    int Code = -1;
    THttpFailureKind Kind = THttpFailureKind::Other;
    long Seconds = 0;
};

// The failure told to the user: one plain sentence of what happened and what
// to try, then the client's own text as a detail. Lead says what could not
// be done ("Cannot read the size of the file."). A password in Url never
// shows.
std::string HttpFailureMessage(const std::string& Lead, const THttpFailure& Failure,
                               const std::string& Url);

// The address as the user may see it: a password in it reads "***"
// ("http://alice:***@host/file"); the request itself keeps it.
std::string AddressForDisplay(const std::string& Url);
// Text with every appearance of Url, and of its "name:password@" part,
// hidden as AddressForDisplay hides it.
std::string HidePassword(const std::string& Text, const std::string& Url);

// Runs Request and returns how it failed, or nothing when it succeeded.
// EAbort (the user cancelled) passes on.
std::optional<THttpFailure> HttpFailureOf(const std::function<void()>& Request);

class IHttpClientFactory {
public:
    virtual ~IHttpClientFactory() = default;
    virtual std::unique_ptr<IHttpClient> CreateHttpClient() = 0;
};

// --- The rules of every system's client ---------------------------------------------
//
// A system's client supplies one exchange: one request sent and its response
// read, without redirects. THttpClientBase keeps the rest: what each kind of
// request sends and wants of the response, the status rules, the redirects,
// the user agent and the meaning of time-outs.

// What a request asks of the server.
enum class THttpRequestKind : std::uint8_t {
    Head,  // HEAD: the headers alone
    Range, // GET with "Range: bytes=0-0": the whole length, no body to speak of
    Get,   // GET: the body, to the sink
};

// The head of one response, read line by line.
struct THttpResponseHead {
    int Status = -1;
    std::string StatusLine;
    // As ParseContentLength reads it; repeated headers that differ make it -1.
    std::int64_t ContentLength = -1;
    bool HasContentLength = false;
    std::string ContentRange;
    std::string Location;

    // Takes one line of the head without its line end. A status line
    // ("HTTP/1.1 206 Partial Content") starts a new head; the headers above
    // are kept, any other line is passed over.
    void ReadLine(std::string_view Line);
};

// The parts of an http or https address that a request needs.
struct THttpAddress {
    bool Secure = false;
    std::string Host; // as in the address ("[::1]" keeps its brackets)
    int Port = 0;
    std::string PathAndQuery; // "/" at least; no fragment
};

// The parts of Url. Another scheme than http or https fails as
// RedirectElsewhere, an address without a host or with a port outside
// 1..65535 as Other.
THttpAddress ParseHttpAddress(const std::string& Url);

// Url as a request line carries it: spaces and bytes beyond ASCII
// percent-encoded, as a browser sends them; all else as given.
std::string EncodeHttpUrl(const std::string& Url);

// The address that a Location value names, taken against the address Base
// that answered with it.
std::string ResolveHttpLocation(const std::string& Base, const std::string& Location);

// One request of an exchange, as the rules ask it.
struct THttpRequest {
    THttpRequestKind Kind = THttpRequestKind::Head;
    std::string Url; // percent-encoded, http or https
    std::string UserAgent;
};

// What an exchange tells the rules as it goes. Each call that returns false
// ends the exchange there; the exchange then returns as a success, and the
// rules know why it ended.
class IHttpExchangeEvents {
public:
    virtual ~IHttpExchangeEvents() = default;
    // The head of the response has arrived (an interim 1xx never comes
    // here). False: nothing of its body is wanted.
    virtual bool HeadArrived(const THttpResponseHead& Head) = 0;
    // Count bytes of the body have arrived.
    virtual bool BodyArrived(std::size_t Count) = 0;
    // Asked while the exchange waits for the network, at least every tenth
    // of a second.
    virtual bool Continue() = 0;
};

// How an exchange that did not fail went.
struct THttpExchangeEnd {
    // As TGetResult says, when the exchange can tell.
    std::optional<double> HandshakeSeconds;
};

// The settings of every system's client. The program leaves them at their
// defaults; tests change them to work against servers of their own.
struct THttpOptions {
    // Connecting, name resolution and the TLS handshake included.
    long ConnectTimeoutMs = 30000;
    // The exchange fails when it makes no progress for this long.
    long StallTimeoutSeconds = 60;
    // Ignore the system's proxy settings.
    bool NoProxy = false;
};

// The rules above an exchange that a system's client supplies.
class THttpClientBase : public IHttpClient {
public:
    void SetUserAgent(const std::string& UserAgent) override { FUserAgent = UserAgent; }
    void SetFollowRedirects(bool Follow) override { FFollowRedirects = Follow; }
    THeadResult Head(const std::string& Url, const std::atomic<bool>* Cancel = nullptr) override;
    std::int64_t RangeTotal(const std::string& Url,
                            const std::atomic<bool>* Cancel = nullptr) override;
    TGetResult Get(const std::string& Url, IHttpBodySink& Sink,
                   const std::atomic<bool>* Cancel = nullptr) override;

    // At most this many redirects are followed; one more is an error. Every
    // hop may go to http or https, from https to http too.
    static constexpr int MaxRedirects = 20;

protected:
    explicit THttpClientBase(const THttpOptions& Options) : FLimits(Options) {}

    // Sends Request and reads its response, telling Events. A failure throws
    // EHttpError with its kind (time-outs without their seconds, which the
    // rules know); the client's own text is the detail the user reads.
    virtual THttpExchangeEnd Exchange(const THttpRequest& Request,
                                      IHttpExchangeEvents& Events) = 0;

private:
    struct TOutcome;
    TOutcome Perform(const std::string& Url, THttpRequestKind Kind,
                     const std::atomic<bool>* Cancel, IHttpBodySink* Sink);

    THttpOptions FLimits;
    std::string FUserAgent;
    bool FFollowRedirects = false;
};

// The factory of a client TClient whose constructor takes its
// TClient::TOptions.
template <class TClient> class THttpClientFactoryOf : public IHttpClientFactory {
public:
    using TOptions = typename TClient::TOptions;
    explicit THttpClientFactoryOf(TOptions Options = {}) : FOptions(std::move(Options)) {}
    std::unique_ptr<IHttpClient> CreateHttpClient() override {
        return std::make_unique<TClient>(FOptions);
    }

private:
    TOptions FOptions;
};

} // namespace zovorad
