#include "platform/windows/WinHttpClient.h"

#include "core/Errors.h"
#include "core/StringUtils.h"
#include "platform/windows/WideText.h"

#include <windows.h>
// After windows.h, which it needs.
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <vector>

namespace zovorad {

namespace {

using TClock = std::chrono::steady_clock;

// How long one wait for the network lasts at most: the delay between a
// press of Cancel (or the end of a measuring time) and the end of the
// request.
constexpr auto CancelPoll = std::chrono::milliseconds(100);

constexpr DWORD ReadBufferBytes = 64 * 1024;

bool Cancelled(const std::atomic<bool>* Cancel) {
    return Cancel && Cancel->load();
}

bool IsSuccess(int Status) {
    return Status >= 200 && Status <= 299;
}

bool IsRedirect(int Status) {
    return Status >= 300 && Status <= 399 && Status != 304;
}

enum class TRequestKind { Head, Range, Get };

// Spaces and bytes beyond ASCII cannot travel in a request line; they go
// percent-encoded, as a browser (and the Linux client) sends them.
std::string EncodeUrl(const std::string& Url) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string Result;
    Result.reserve(Url.size());
    for (const char C : Url) {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte == ' ' || Byte >= 0x80) {
            Result += '%';
            Result += Hex[Byte >> 4];
            Result += Hex[Byte & 15];
        } else {
            Result += C;
        }
    }
    return Result;
}

// The parts of an address that a request needs.
struct TAddress {
    bool Secure = false;
    std::string Scheme;
    std::string Host; // as in the address ("[::1]" keeps its brackets)
    INTERNET_PORT Port = 0;
    std::string PathAndQuery; // "/" at least; no fragment
};

[[noreturn]] void Fail(const std::string& Text, THttpFailureKind Kind = THttpFailureKind::Other,
                       long Seconds = 0) {
    throw EHttpError(Text, -1, Kind, Seconds);
}

TAddress ParseAddress(const std::string& Url) {
    const std::size_t SchemeEnd = Url.find("://");
    if (SchemeEnd == std::string::npos) {
        Fail("URL rejected: Malformed input to a URL function");
    }
    TAddress Address;
    Address.Scheme = Url.substr(0, SchemeEnd);
    if (EqualsNoCase(Address.Scheme, "https")) {
        Address.Secure = true;
    } else if (!EqualsNoCase(Address.Scheme, "http")) {
        Fail("Protocol \"" + Address.Scheme + "\" not supported",
             THttpFailureKind::RedirectElsewhere);
    }
    const std::size_t HostStart = SchemeEnd + 3;
    std::size_t HostEnd = Url.find_first_of("/?#", HostStart);
    if (HostEnd == std::string::npos) {
        HostEnd = Url.size();
    }
    std::string Authority = Url.substr(HostStart, HostEnd - HostStart);
    if (const std::size_t At = Authority.rfind('@'); At != std::string::npos) {
        Authority.erase(0, At + 1); // user information is not sent
    }
    std::string PortText;
    const std::size_t Bracket = Authority.rfind(']');
    const std::size_t Colon = Authority.rfind(':');
    if (Colon != std::string::npos && (Bracket == std::string::npos || Colon > Bracket)) {
        PortText = Authority.substr(Colon + 1);
        Authority.erase(Colon);
    }
    if (Authority.empty()) {
        Fail("URL rejected: No host part in the URL");
    }
    Address.Host = Authority;
    Address.Port = Address.Secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    if (!PortText.empty()) {
        const std::int64_t Port = ParseContentLength(PortText);
        if (Port < 1 || Port > 65535) {
            Fail("URL rejected: Port number was not a decimal number between 0 and 65535");
        }
        Address.Port = static_cast<INTERNET_PORT>(Port);
    }
    std::string Path = Url.substr(HostEnd);
    Path = Path.substr(0, Path.find('#'));
    if (Path.empty() || Path[0] == '?') {
        Path.insert(0, "/");
    }
    Address.PathAndQuery = Path;
    return Address;
}

// The address a Location value names, taken against the address Base it
// came from.
std::string ResolveLocation(const std::string& Base, std::string Location) {
    if (Location.find("://") != std::string::npos &&
        Location.find("://") < Location.find_first_of("/?#")) {
        return Location;
    }
    const std::size_t SchemeEnd = Base.find("://");
    if (Location.starts_with("//")) {
        return Base.substr(0, SchemeEnd + 1) + Location;
    }
    std::size_t PathStart = Base.find_first_of("/?#", SchemeEnd + 3);
    if (PathStart == std::string::npos) {
        PathStart = Base.size();
    }
    const std::string Origin = Base.substr(0, PathStart);
    if (Location.starts_with("/")) {
        return Origin + Location;
    }
    std::string Path = Base.substr(PathStart);
    Path = Path.substr(0, Path.find_first_of("?#"));
    if (Location.starts_with("?")) {
        return Origin + (Path.empty() ? "/" : Path) + Location;
    }
    const std::size_t LastSlash = Path.rfind('/');
    return Origin + (LastSlash == std::string::npos ? "/" : Path.substr(0, LastSlash + 1)) +
           Location;
}

// What the status callback reports of one request handle. The caller waits
// on it for each step of the exchange; the callback runs on WinHTTP's
// threads.
struct TCompletion {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Done = false;   // the step waited for has ended
    DWORD Error = 0;     // and failed so
    DWORD Count = 0;     // bytes available or read
    DWORD SecureFlags = 0;
    bool Closed = false; // no callback follows
};

void CALLBACK OnStatus(HINTERNET, DWORD_PTR Context, DWORD Status, LPVOID Info, DWORD InfoLength) {
    auto* Completion = reinterpret_cast<TCompletion*>(Context);
    if (Completion == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> Guard(Completion->Lock);
    switch (Status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        Completion->Done = true;
        break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        Completion->Count = *static_cast<DWORD*>(Info);
        Completion->Done = true;
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        Completion->Count = InfoLength;
        Completion->Done = true;
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        Completion->Error = static_cast<WINHTTP_ASYNC_RESULT*>(Info)->dwError;
        Completion->Done = true;
        break;
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        Completion->SecureFlags = *static_cast<DWORD*>(Info);
        break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
        Completion->Closed = true;
        break;
    default:
        return;
    }
    Completion->Changed.notify_all();
}

struct THandleCloser {
    void operator()(HINTERNET Handle) const { WinHttpCloseHandle(Handle); }
};
using THandle = std::unique_ptr<void, THandleCloser>;

// A request handle and what its callbacks report. The report must outlive
// the callbacks, which end with the handle's closing notice. Windows sends it
// at once; Wine only once a pending read has ended, so after a second the
// report is left behind (a few bytes) rather than freed under a callback.
struct TRequestHandle {
    HINTERNET Handle = nullptr;
    std::unique_ptr<TCompletion> Completion = std::make_unique<TCompletion>();

    TRequestHandle() = default;
    TRequestHandle(const TRequestHandle&) = delete;
    TRequestHandle& operator=(const TRequestHandle&) = delete;
    ~TRequestHandle() {
        if (Handle == nullptr) {
            return;
        }
        WinHttpCloseHandle(Handle);
        std::unique_lock<std::mutex> Guard(Completion->Lock);
        if (!Completion->Changed.wait_for(Guard, std::chrono::seconds(1),
                                          [this] { return Completion->Closed; })) {
            Guard.unlock();
            static_cast<void>(Completion.release());
        }
    }
};

// A failure before any status line, worded as the Linux client words it
// where the two meet. (A time-out is the waiting step's to word.)
[[noreturn]] void FailWith(DWORD Error, DWORD SecureFlags, const TAddress& Address) {
    using enum THttpFailureKind;
    const std::string Port = std::to_string(Address.Port);
    switch (Error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        Fail("Could not resolve host: " + Address.Host, NameNotFound);
    case ERROR_WINHTTP_CANNOT_CONNECT:
        Fail("Failed to connect to " + Address.Host + " port " + Port +
                 ": Couldn't connect to server",
             Refused);
    case ERROR_WINHTTP_CONNECTION_ERROR:
        Fail("Recv failure: Connection reset by peer", ConnectionLost);
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        Fail("Weird server reply", NoAnswer);
    case ERROR_WINHTTP_SECURE_FAILURE:
        if (SecureFlags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID) {
            Fail("SSL: no alternative certificate subject name matches target host name '" +
                     Address.Host + "'",
                 Certificate);
        }
        if (SecureFlags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA) {
            Fail("SSL certificate problem: unable to get local issuer certificate", Certificate);
        }
        if (SecureFlags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID) {
            Fail("SSL certificate problem: certificate has expired", Certificate);
        }
        if (SecureFlags != 0) {
            Fail("SSL certificate problem with " + Address.Host, Certificate);
        }
        Fail("SSL connect error with " + Address.Host + " port " + Port, NotHttps);
    default:
        Fail("Failure with " + Address.Host + " port " + Port + " (WinHTTP error " +
             std::to_string(Error) + ")");
    }
}

// The exchange keeps its own time limits; WinHTTP's, a second longer, are the
// outer bound (and end a pending read, which under Wine a closing handle
// waits for).
struct TWinHttpLimits {
    int ConnectMs;
    int StallMs;
};

TWinHttpLimits LimitsOf(const THttpClientOptions& Options) {
    return {static_cast<int>(Options.ConnectTimeoutMs) + 1000,
            static_cast<int>(Options.StallTimeoutSeconds) * 1000 + 1000};
}

// What the response to one request said.
struct TResponse {
    int Status = -1;
    std::string StatusLine;
    std::int64_t ContentLength = -1;
    std::string ContentRange;
    std::string Location;
};

// One request and its response on handles of its own.
class TExchange {
public:
    TExchange(HINTERNET Session, const THttpClientOptions& Options, const std::string& Url,
              TRequestKind Kind, const std::atomic<bool>* Cancel, IHttpBodySink* Sink)
        : FOptions(Options), FAddress(ParseAddress(Url)), FCancel(Cancel), FSink(Sink),
          FCompletion(*FRequestHandle.Completion) {
        FConnection.reset(
            WinHttpConnect(Session, WideFromUtf8(FAddress.Host).c_str(), FAddress.Port, 0));
        if (!FConnection) {
            FailWith(GetLastError(), 0, FAddress);
        }
        const wchar_t* Verb = Kind == TRequestKind::Head ? L"HEAD" : L"GET";
        FRequestHandle.Handle = WinHttpOpenRequest(FConnection.get(), Verb,
                                      WideFromUtf8(FAddress.PathAndQuery).c_str(), nullptr,
                                      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      WINHTTP_FLAG_ESCAPE_DISABLE |
                                          (FAddress.Secure ? WINHTTP_FLAG_SECURE : 0));
        FRequest = FRequestHandle.Handle;
        if (FRequest == nullptr) {
            FailWith(GetLastError(), 0, FAddress);
        }
        // The session's time limits, again: not every WinHTTP passes them on.
        const TWinHttpLimits Limits = LimitsOf(FOptions);
        WinHttpSetTimeouts(FRequest, 0, Limits.ConnectMs, Limits.StallMs, Limits.StallMs);
        DWORD ResponseMs = static_cast<DWORD>(Limits.StallMs);
        WinHttpSetOption(FRequest, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &ResponseMs,
                         sizeof(ResponseMs));
        DWORD_PTR Context = reinterpret_cast<DWORD_PTR>(&FCompletion);
        WinHttpSetOption(FRequest, WINHTTP_OPTION_CONTEXT_VALUE, &Context, sizeof(Context));
        // Every redirect is the caller's, so that each hop is checked; each
        // exchange ends its connection.
        DWORD Disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE |
                         WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
        WinHttpSetOption(FRequest, WINHTTP_OPTION_DISABLE_FEATURE, &Disabled, sizeof(Disabled));
        const wchar_t* Headers = Kind == TRequestKind::Range ? L"Range: bytes=0-0\r\n" : nullptr;
        Start([&] {
            return WinHttpSendRequest(FRequest, Headers, Headers ? DWORD(-1L) : 0,
                                      WINHTTP_NO_REQUEST_DATA, 0, 0, Context);
        });
        // Connecting and the TLS handshake happen while the request is sent.
        Await(std::chrono::milliseconds(FOptions.ConnectTimeoutMs), [this] {
            Fail("Connection timed out after " + std::to_string(FOptions.ConnectTimeoutMs) +
                     " milliseconds",
                 THttpFailureKind::ConnectTimeout, std::max(1L, FOptions.ConnectTimeoutMs / 1000));
        });
        Start([&] { return WinHttpReceiveResponse(FRequest, nullptr); });
        AwaitStalled();
        ReadHeaders();
    }

    TExchange(const TExchange&) = delete;
    TExchange& operator=(const TExchange&) = delete;

    const TResponse& Response() const { return FResponse; }
    bool EndedBySink() const { return FEndedBySink; }

    // Passes the body to the sink until it ends or the sink has had enough.
    void ReadBody() {
        std::vector<char> Buffer(ReadBufferBytes);
        for (;;) {
            Start([&] { return WinHttpQueryDataAvailable(FRequest, nullptr); });
            if (!AwaitStalled()) {
                return;
            }
            if (FCompletion.Count == 0) {
                return; // the end of the body
            }
            const DWORD Wanted = std::min<DWORD>(FCompletion.Count, ReadBufferBytes);
            Start([&] { return WinHttpReadData(FRequest, Buffer.data(), Wanted, nullptr); });
            if (!AwaitStalled()) {
                return;
            }
            const DWORD Count = FCompletion.Count;
            if (Count == 0) {
                return;
            }
            if (!FSink->Received(Count) || !FSink->Continue()) {
                FEndedBySink = true;
                return;
            }
        }
    }

private:
    // Starts one asynchronous step.
    template <class TCall> void Start(TCall Call) {
        {
            std::lock_guard<std::mutex> Guard(FCompletion.Lock);
            FCompletion.Done = false;
            FCompletion.Error = 0;
            FCompletion.Count = 0;
        }
        if (!Call()) {
            const DWORD Error = GetLastError();
            std::lock_guard<std::mutex> Guard(FCompletion.Lock);
            FCompletion.Error = Error;
            FCompletion.Done = true;
        }
    }

    // Waits for the step to end, looking at the cancel flag and the sink
    // meanwhile. False when the sink ended the transfer.
    // FailTimedOut raises the failure of a step that ran out of time.
    template <class TFailTimedOut> bool Await(TClock::duration Limit, TFailTimedOut FailTimedOut) {
        const auto Deadline = TClock::now() + Limit;
        std::unique_lock<std::mutex> Guard(FCompletion.Lock);
        while (!FCompletion.Changed.wait_for(Guard, CancelPoll,
                                              [this] { return FCompletion.Done; })) {
            Guard.unlock();
            if (Cancelled(FCancel)) {
                throw EAbort();
            }
            if (FSink != nullptr && FHeadersRead && !FSink->Continue()) {
                FEndedBySink = true;
                return false;
            }
            if (TClock::now() >= Deadline) {
                FailTimedOut();
            }
            Guard.lock();
        }
        // A body that keeps coming never waits long: Cancel is looked at
        // after every step too.
        if (Cancelled(FCancel)) {
            throw EAbort();
        }
        if (FCompletion.Error != 0) {
            const DWORD Error = FCompletion.Error;
            const DWORD Flags = FCompletion.SecureFlags;
            Guard.unlock();
            if (Cancelled(FCancel)) {
                throw EAbort();
            }
            if (Error == ERROR_WINHTTP_TIMEOUT) {
                FailTimedOut();
            }
            FailWith(Error, Flags, FAddress);
        }
        return true;
    }

    bool AwaitStalled() {
        return Await(std::chrono::seconds(FOptions.StallTimeoutSeconds), [this] {
            Fail("Operation too slow. Less than 1 bytes/sec transferred the last " +
                     std::to_string(FOptions.StallTimeoutSeconds) + " seconds",
                 THttpFailureKind::Stalled, FOptions.StallTimeoutSeconds);
        });
    }

    void ReadHeaders() {
        DWORD Size = 0;
        WinHttpQueryHeaders(FRequest, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                            WINHTTP_NO_OUTPUT_BUFFER, &Size, WINHTTP_NO_HEADER_INDEX);
        std::wstring Raw(Size / sizeof(wchar_t) + 1, L'\0');
        if (!WinHttpQueryHeaders(FRequest, WINHTTP_QUERY_RAW_HEADERS_CRLF,
                                 WINHTTP_HEADER_NAME_BY_INDEX, Raw.data(), &Size,
                                 WINHTTP_NO_HEADER_INDEX)) {
            Fail("Weird server reply", THttpFailureKind::NoAnswer);
        }
        Raw.resize(Size / sizeof(wchar_t));
        const std::string Head = Utf8FromWide(Raw);
        bool HasContentLength = false;
        std::size_t Start = 0;
        bool First = true;
        while (Start < Head.size()) {
            std::size_t End = Head.find("\r\n", Start);
            if (End == std::string::npos) {
                End = Head.size();
            }
            const std::string_view Line(Head.data() + Start, End - Start);
            Start = End + 2;
            if (First) {
                First = false;
                FResponse.StatusLine = std::string(TrimSpace(Line));
                const std::size_t Space = Line.find(' ');
                FResponse.Status = Space == std::string_view::npos
                                       ? -1
                                       : static_cast<int>(ParseContentLength(Line.substr(Space + 1, 3)));
                continue;
            }
            const std::size_t Colon = Line.find(':');
            if (Colon == std::string_view::npos) {
                continue;
            }
            const std::string_view Name = Line.substr(0, Colon);
            const std::string_view Value = Line.substr(Colon + 1);
            if (EqualsNoCase(Name, "Content-Length")) {
                const std::int64_t Length = ParseContentLength(Value);
                // Repeated headers must agree; differing ones make it unknown.
                FResponse.ContentLength =
                    HasContentLength && FResponse.ContentLength != Length ? -1 : Length;
                HasContentLength = true;
            } else if (EqualsNoCase(Name, "Content-Range")) {
                FResponse.ContentRange = std::string(TrimSpace(Value));
            } else if (EqualsNoCase(Name, "Location")) {
                FResponse.Location = std::string(TrimSpace(Value));
            }
        }
        FHeadersRead = true;
    }

    const THttpClientOptions& FOptions;
    const TAddress FAddress;
    const std::atomic<bool>* FCancel;
    IHttpBodySink* FSink;
    THandle FConnection;
    TRequestHandle FRequestHandle; // closed before the connection
    TCompletion& FCompletion;
    HINTERNET FRequest = nullptr;
    TResponse FResponse;
    bool FHeadersRead = false;
    bool FEndedBySink = false;
};

[[noreturn]] void ThrowStatus(const TResponse& Response) {
    throw EHttpError(Response.StatusLine.empty() ? "HTTP status " + std::to_string(Response.Status)
                                                 : Response.StatusLine,
                     Response.Status);
}

struct TOutcome {
    TResponse Response;
    bool EndedBySink = false;
};

// The exchange of the given kind with its redirects, to the final response;
// a download's body goes to Sink.
TOutcome Perform(const std::string& Url, TRequestKind Kind, const THttpClientOptions& Options,
                 const std::string& UserAgent, bool FollowRedirects,
                 const std::atomic<bool>* Cancel, IHttpBodySink* Sink) {
    if (Cancelled(Cancel)) {
        throw EAbort();
    }
    const THandle Session(
        WinHttpOpen(WideFromUtf8(UserAgent).c_str(),
                    Options.NoProxy ? WINHTTP_ACCESS_TYPE_NO_PROXY
                                    : WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!Session) {
        Fail("Cannot create the HTTP client");
    }
    const TWinHttpLimits Limits = LimitsOf(Options);
    WinHttpSetTimeouts(Session.get(), 0, Limits.ConnectMs, Limits.StallMs, Limits.StallMs);
    WinHttpSetStatusCallback(Session.get(), OnStatus, WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0);
    DWORD Protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    WinHttpSetOption(Session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &Protocols, sizeof(Protocols));

    std::string Current = EncodeUrl(Url);
    for (int Redirects = 0;; ++Redirects) {
        TExchange Exchange(Session.get(), Options, Current, Kind, Cancel, Sink);
        const TResponse& Response = Exchange.Response();
        if (FollowRedirects && IsRedirect(Response.Status) && !Response.Location.empty()) {
            if (Redirects == TWinHttpClient::MaxRedirects) {
                Fail("Maximum (" + std::to_string(TWinHttpClient::MaxRedirects) +
                         ") redirects followed",
                     THttpFailureKind::TooManyRedirects);
            }
            Current = EncodeUrl(ResolveLocation(Current, Response.Location));
            ParseAddress(Current); // another scheme fails here, before it is asked
            continue;
        }
        TOutcome Outcome;
        Outcome.Response = Response;
        if (Kind == TRequestKind::Get && IsSuccess(Response.Status)) {
            Exchange.ReadBody();
            Outcome.EndedBySink = Exchange.EndedBySink();
        }
        return Outcome;
    }
}

} // namespace

THeadResult TWinHttpClient::Head(const std::string& Url, const std::atomic<bool>* Cancel) {
    const TOutcome Outcome =
        Perform(Url, TRequestKind::Head, FOptions, FUserAgent, FFollowRedirects, Cancel, nullptr);
    if (!IsSuccess(Outcome.Response.Status)) {
        ThrowStatus(Outcome.Response);
    }
    return THeadResult{Outcome.Response.Status, Outcome.Response.ContentLength};
}

std::int64_t TWinHttpClient::RangeTotal(const std::string& Url, const std::atomic<bool>* Cancel) {
    const TOutcome Outcome =
        Perform(Url, TRequestKind::Range, FOptions, FUserAgent, FFollowRedirects, Cancel, nullptr);
    switch (Outcome.Response.Status) {
    case 206: // the part asked for, and the whole length after the "/"
    case 416: // no part at all: an empty file says "bytes */0"
        return ContentRangeTotal(Outcome.Response.ContentRange);
    case 200: // ranges ignored: the whole file, announced as such
        return Outcome.Response.ContentLength;
    default:
        if (!IsSuccess(Outcome.Response.Status)) {
            ThrowStatus(Outcome.Response);
        }
        return -1;
    }
}

TGetResult TWinHttpClient::Get(const std::string& Url, IHttpBodySink& Sink,
                               const std::atomic<bool>* Cancel) {
    const TOutcome Outcome =
        Perform(Url, TRequestKind::Get, FOptions, FUserAgent, FFollowRedirects, Cancel, &Sink);
    if (!Outcome.EndedBySink && !IsSuccess(Outcome.Response.Status)) {
        ThrowStatus(Outcome.Response);
    }
    // The handshake's time is left unknown: WinHTTP tells it only in the
    // request timings of recent Windows 10 releases, which are not read here.
    return TGetResult{Outcome.Response.Status, Outcome.EndedBySink, std::nullopt};
}

} // namespace zovorad
