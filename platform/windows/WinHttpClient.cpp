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

[[noreturn]] void Fail(const std::string& Text, THttpFailureKind Kind = THttpFailureKind::Other) {
    throw EHttpError(Text, -1, Kind);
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
    bool Sent = false;   // the request has gone out (after any TLS handshake)
    TClock::time_point SentAt;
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
    case WINHTTP_CALLBACK_STATUS_REQUEST_SENT:
        Completion->Sent = true;
        Completion->SentAt = TClock::now();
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

// A failure before any status line, with its kind; the text is worded as the
// Linux client words it where the two meet. (A time-out is the waiting
// step's to word.)
[[noreturn]] void FailWith(DWORD Error, DWORD SecureFlags, const THttpAddress& Address) {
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
        // Bytes came that are no HTTP response.
        Fail("Weird server reply", NotHttp);
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        SecureFlags |= WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID;
        break;
    case ERROR_WINHTTP_SECURE_INVALID_CA:
        SecureFlags |= WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA;
        break;
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        SecureFlags |= WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID;
        break;
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        SecureFlags |= WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT;
        break;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        break;
    default:
        Fail("Failure with " + Address.Host + " port " + Port + " (WinHTTP error " +
             std::to_string(Error) + ")");
    }
    // A TLS failure: the certificate, or no TLS at all.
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
    if (SecureFlags & ~WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR) {
        Fail("SSL certificate problem with " + Address.Host, Certificate);
    }
    Fail("SSL connect error with " + Address.Host + " port " + Port, NotHttps);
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

// One request and its response on handles of its own.
class TExchange {
public:
    TExchange(HINTERNET Session, const THttpClientOptions& Options, const THttpRequest& Request,
              IHttpExchangeEvents& Events)
        : FOptions(Options), FAddress(ParseHttpAddress(Request.Url)), FEvents(Events),
          FCompletion(*FRequestHandle.Completion) {
        FConnection.reset(WinHttpConnect(Session, WideFromUtf8(FAddress.Host).c_str(),
                                         static_cast<INTERNET_PORT>(FAddress.Port), 0));
        if (!FConnection) {
            FailWith(GetLastError(), 0, FAddress);
        }
        const wchar_t* Verb = Request.Kind == THttpRequestKind::Head ? L"HEAD" : L"GET";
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
        FContext = reinterpret_cast<DWORD_PTR>(&FCompletion);
        WinHttpSetOption(FRequest, WINHTTP_OPTION_CONTEXT_VALUE, &FContext, sizeof(FContext));
        // Every redirect is the rules' to follow; each exchange ends its
        // connection.
        DWORD Disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE |
                         WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
        WinHttpSetOption(FRequest, WINHTTP_OPTION_DISABLE_FEATURE, &Disabled, sizeof(Disabled));
        FHeaders = Request.Kind == THttpRequestKind::Range ? L"Range: bytes=0-0\r\n" : nullptr;
    }

    TExchange(const TExchange&) = delete;
    TExchange& operator=(const TExchange&) = delete;

    // Sends the request, reads the head and passes on the body as long as
    // the events want it.
    void Run() {
        Start([&] {
            return WinHttpSendRequest(FRequest, FHeaders, FHeaders ? DWORD(-1L) : 0,
                                      WINHTTP_NO_REQUEST_DATA, 0, 0, FContext);
        });
        // Connecting and the TLS handshake happen while the request is sent;
        // some WinHTTPs (Wine's) wait for the answer in this step too.
        if (!Await(true)) {
            return;
        }
        Start([&] { return WinHttpReceiveResponse(FRequest, nullptr); });
        if (!Await(false) || !FEvents.HeadArrived(ReadHead())) {
            return;
        }
        std::vector<char> Buffer(ReadBufferBytes);
        for (;;) {
            Start([&] { return WinHttpQueryDataAvailable(FRequest, nullptr); });
            if (!Await(false) || FCompletion.Count == 0) {
                return; // stopped, or the end of the body
            }
            const DWORD Wanted = std::min<DWORD>(FCompletion.Count, ReadBufferBytes);
            Start([&] { return WinHttpReadData(FRequest, Buffer.data(), Wanted, nullptr); });
            if (!Await(false) || FCompletion.Count == 0 ||
                !FEvents.BodyArrived(FCompletion.Count)) {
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
        FStartedAt = TClock::now();
        if (!Call()) {
            const DWORD Error = GetLastError();
            std::lock_guard<std::mutex> Guard(FCompletion.Lock);
            FCompletion.Error = Error;
            FCompletion.Done = true;
        }
    }

    // Where the wait for the step started last ends. Until the request has
    // gone out, the connect limit counts from the step's start; then the
    // stall limit, from the moment it went out. The lock is held.
    TClock::time_point DeadlineLocked(bool Sending) const {
        if (Sending && !FCompletion.Sent) {
            return FStartedAt + std::chrono::milliseconds(FOptions.ConnectTimeoutMs);
        }
        const auto Stall = std::chrono::seconds(FOptions.StallTimeoutSeconds);
        return (Sending ? FCompletion.SentAt : FStartedAt) + Stall;
    }

    // The failure of a step that ran out of time: no connection, or no
    // answer on one.
    [[noreturn]] void FailTimedOut(bool Connected) const {
        if (!Connected) {
            Fail("Connection timed out after " + std::to_string(FOptions.ConnectTimeoutMs) +
                     " milliseconds",
                 THttpFailureKind::ConnectTimeout);
        }
        Fail("Operation too slow. Less than 1 bytes/sec transferred the last " +
                 std::to_string(FOptions.StallTimeoutSeconds) + " seconds",
             THttpFailureKind::Stalled);
    }

    // Waits for the step to end, asking the events meanwhile and after it.
    // False when they ended the exchange. Sending: the step that sends the
    // request.
    bool Await(bool Sending) {
        std::unique_lock<std::mutex> Guard(FCompletion.Lock);
        while (!FCompletion.Changed.wait_for(Guard, CancelPoll,
                                              [this] { return FCompletion.Done; })) {
            const bool Connected = !Sending || FCompletion.Sent;
            const bool TimedOut = TClock::now() >= DeadlineLocked(Sending);
            Guard.unlock();
            if (!FEvents.Continue()) {
                return false;
            }
            if (TimedOut) {
                FailTimedOut(Connected);
            }
            Guard.lock();
        }
        const DWORD Error = FCompletion.Error;
        const DWORD Flags = FCompletion.SecureFlags;
        const bool Connected = !Sending || FCompletion.Sent;
        Guard.unlock();
        // A body that keeps coming never waits long: the events are asked
        // after every step too.
        if (!FEvents.Continue()) {
            return false;
        }
        if (Error == ERROR_WINHTTP_TIMEOUT) {
            FailTimedOut(Connected);
        }
        if (Error != 0) {
            FailWith(Error, Flags, FAddress);
        }
        return true;
    }

    THttpResponseHead ReadHead() {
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
        const std::string Text = Utf8FromWide(Raw);
        THttpResponseHead Head;
        for (std::size_t Begin = 0; Begin < Text.size();) {
            const std::size_t End = std::min(Text.find("\r\n", Begin), Text.size());
            Head.ReadLine(std::string_view(Text).substr(Begin, End - Begin));
            Begin = End + 2;
        }
        return Head;
    }

    const THttpClientOptions& FOptions;
    const THttpAddress FAddress;
    IHttpExchangeEvents& FEvents;
    THandle FConnection;
    TRequestHandle FRequestHandle; // closed before the connection
    TCompletion& FCompletion;
    HINTERNET FRequest = nullptr;
    DWORD_PTR FContext = 0;
    const wchar_t* FHeaders = nullptr;
    TClock::time_point FStartedAt;
};

} // namespace

THttpExchangeEnd TWinHttpClient::Exchange(const THttpRequest& Request,
                                          IHttpExchangeEvents& Events) {
    const THandle Session(
        WinHttpOpen(WideFromUtf8(Request.UserAgent).c_str(),
                    FOptions.NoProxy ? WINHTTP_ACCESS_TYPE_NO_PROXY
                                     : WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!Session) {
        Fail("Cannot create the HTTP client");
    }
    const TWinHttpLimits Limits = LimitsOf(FOptions);
    WinHttpSetTimeouts(Session.get(), 0, Limits.ConnectMs, Limits.StallMs, Limits.StallMs);
    WinHttpSetStatusCallback(Session.get(), OnStatus, WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0);
    DWORD Protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    WinHttpSetOption(Session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &Protocols, sizeof(Protocols));
    TExchange(Session.get(), FOptions, Request, Events).Run();
    // The handshake's time is left unknown: WinHTTP tells it only in the
    // request timings of recent Windows 10 releases, which are not read here.
    return {};
}

} // namespace zovorad
