#include "platform/linux/CurlHttpClient.h"

#include "core/Errors.h"
#include "core/StringUtils.h"

#include <cstdlib>
#include <initializer_list>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace zovorad {

void HttpGlobalInit() {
    static std::once_flag Once;
    std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// What the callbacks learn of the response being received, and whether the
// rules ended the exchange. Each new status line (a final answer after an
// interim 1xx) starts the head afresh.
struct TTransfer {
    IHttpExchangeEvents* Events = nullptr;
    THttpResponseHead Head;
    bool Stopped = false;
};

extern "C" std::size_t OnHeader(char* Buffer, std::size_t Size, std::size_t Count, void* User) {
    TTransfer& Transfer = *static_cast<TTransfer*>(User);
    const std::size_t Total = Size * Count;
    std::string_view Line(Buffer, Total);
    while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r')) {
        Line.remove_suffix(1);
    }
    if (!Line.empty()) {
        Transfer.Head.ReadLine(Line);
        return Total;
    }
    const int Status = Transfer.Head.Status;
    if ((Status < 100 || Status > 199) && !Transfer.Events->HeadArrived(Transfer.Head)) {
        Transfer.Stopped = true;
        return 0;
    }
    return Total;
}

// Body bytes: counted and dropped at once.
extern "C" std::size_t OnBody(char*, std::size_t Size, std::size_t Count, void* User) {
    TTransfer& Transfer = *static_cast<TTransfer*>(User);
    const std::size_t Total = Size * Count;
    if (!Transfer.Events->BodyArrived(Total)) {
        Transfer.Stopped = true;
        return 0;
    }
    return Total;
}

extern "C" int OnProgress(void* User, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    TTransfer& Transfer = *static_cast<TTransfer*>(User);
    if (!Transfer.Events->Continue()) {
        Transfer.Stopped = true;
        return 1;
    }
    return 0;
}

struct TEasyCleanup {
    void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
};

// The handle inside a multi handle of its own, so that the wait can look at
// the cancel flag often.
class TMultiTransfer {
public:
    explicit TMultiTransfer(CURL* Easy) : FEasy(Easy), FMulti(curl_multi_init()) {
        if (!FMulti || curl_multi_add_handle(FMulti, FEasy) != CURLM_OK) {
            if (FMulti) {
                curl_multi_cleanup(FMulti);
            }
            throw EHttpError("Cannot start the HTTP request", -1);
        }
    }
    ~TMultiTransfer() {
        curl_multi_remove_handle(FMulti, FEasy);
        curl_multi_cleanup(FMulti);
    }
    TMultiTransfer(const TMultiTransfer&) = delete;
    TMultiTransfer& operator=(const TMultiTransfer&) = delete;

    // Runs the transfer to its end. False when the rules stopped it first
    // while it waited.
    bool Perform(TTransfer& Transfer, CURLcode& Result) {
        // How long one wait for network activity lasts at most: the delay
        // between a press of Cancel (or the end of a measuring time) and the
        // end of the request.
        constexpr int CancelPollMs = 100;
        for (;;) {
            int Running = 0;
            CURLMcode Code = curl_multi_perform(FMulti, &Running);
            if (Code != CURLM_OK) {
                throw EHttpError(curl_multi_strerror(Code), -1);
            }
            if (Running == 0) {
                break;
            }
            if (!Transfer.Events->Continue()) {
                return false;
            }
            Code = curl_multi_poll(FMulti, nullptr, 0, CancelPollMs, nullptr);
            if (Code != CURLM_OK) {
                throw EHttpError(curl_multi_strerror(Code), -1);
            }
        }
        int Left = 0;
        while (CURLMsg* Message = curl_multi_info_read(FMulti, &Left)) {
            if (Message->msg == CURLMSG_DONE && Message->easy_handle == FEasy) {
                Result = Message->data.result;
                return true;
            }
        }
        throw EHttpError("The HTTP request ended without a result", -1);
    }

private:
    CURL* FEasy;
    CURLM* FMulti;
};

template <class T> void SetOption(CURL* Handle, CURLoption Option, T Value) {
    const CURLcode Code = curl_easy_setopt(Handle, Option, Value);
    if (Code != CURLE_OK) {
        throw EHttpError(curl_easy_strerror(Code), -1);
    }
}

// The failure of a finished transfer, with what it means for the user.
[[noreturn]] void ThrowFailure(CURL* Handle, CURLcode Result, const std::string& Text) {
    using enum THttpFailureKind;
    switch (Result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        throw EHttpError(Text, -1, NameNotFound);
    case CURLE_COULDNT_CONNECT:
        throw EHttpError(Text, -1, Refused);
    case CURLE_OPERATION_TIMEDOUT: {
        // Once the request could go out, the time ran out waiting for data.
        curl_off_t Ready = 0;
        curl_easy_getinfo(Handle, CURLINFO_PRETRANSFER_TIME_T, &Ready);
        throw EHttpError(Text, -1, Ready > 0 ? Stalled : ConnectTimeout);
    }
    case CURLE_SSL_CONNECT_ERROR:
        throw EHttpError(Text, -1, NotHttps);
    case CURLE_PEER_FAILED_VERIFICATION:
        throw EHttpError(Text, -1, Certificate);
    case CURLE_UNSUPPORTED_PROTOCOL:
        // Other schemes are refused before any request, so this is the
        // answer without a status line ("Received HTTP/0.9 when not allowed").
        throw EHttpError(Text, -1, NotHttp);
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        throw EHttpError(Text, -1, NoAnswer);
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        throw EHttpError(Text, -1, ConnectionLost);
    default:
        throw EHttpError(Text, -1);
    }
}

// Whether libcurl may have sent the request through a proxy that the
// environment names: it reads these variables unless the options turn
// proxies off ("http_proxy" in lower case only). A "no_proxy" exception is
// not worked out here; a proxy is then assumed, which only leaves the
// handshake time unknown.
bool ProxyMayBeUsed(const std::string& Url, const THttpClientOptions& Options) {
    if (Options.NoProxy) {
        return false;
    }
    const bool Https = Url.size() >= 8 && EqualsNoCase(std::string_view(Url).substr(0, 8),
                                                       "https://");
    const std::initializer_list<const char*> HttpNames = {"http_proxy", "all_proxy", "ALL_PROXY"};
    const std::initializer_list<const char*> HttpsNames = {"https_proxy", "HTTPS_PROXY",
                                                           "all_proxy", "ALL_PROXY"};
    for (const char* Name : Https ? HttpsNames : HttpNames) {
        const char* Value = std::getenv(Name);
        if (Value != nullptr && *Value != '\0') {
            return true;
        }
    }
    return false;
}

// The time of the TCP handshake of a finished transfer: from the end of the
// name resolution to the completed connect. Known only for one new
// connection made straight to the server.
std::optional<double> HandshakeSeconds(CURL* Handle, const std::string& Url,
                                       const THttpClientOptions& Options) {
    long Connects = 0;
    curl_off_t Resolved = 0;
    curl_off_t Connected = 0;
    if (curl_easy_getinfo(Handle, CURLINFO_NUM_CONNECTS, &Connects) != CURLE_OK ||
        curl_easy_getinfo(Handle, CURLINFO_NAMELOOKUP_TIME_T, &Resolved) != CURLE_OK ||
        curl_easy_getinfo(Handle, CURLINFO_CONNECT_TIME_T, &Connected) != CURLE_OK) {
        return std::nullopt;
    }
    if (Connects != 1 || Connected <= 0 || Connected < Resolved || ProxyMayBeUsed(Url, Options)) {
        return std::nullopt;
    }
    return static_cast<double>(Connected - Resolved) / 1e6;
}

} // namespace

TCurlHttpClient::TCurlHttpClient(THttpClientOptions Options)
    : THttpClientBase(Options), FOptions(std::move(Options)) {
    HttpGlobalInit();
}

THttpExchangeEnd TCurlHttpClient::Exchange(const THttpRequest& Request,
                                           IHttpExchangeEvents& Events) {
    // Declared before the handle, which refers to it until it is freed.
    TTransfer Transfer;
    Transfer.Events = &Events;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    const std::unique_ptr<CURL, TEasyCleanup> Handle(curl_easy_init());
    if (!Handle) {
        throw EHttpError("Cannot create the HTTP client", -1);
    }
    CURL* H = Handle.get();

    SetOption(H, CURLOPT_ERRORBUFFER, ErrorBuffer);
    SetOption(H, CURLOPT_NOSIGNAL, 1L);
    SetOption(H, CURLOPT_URL, Request.Url.c_str());
    switch (Request.Kind) {
    case THttpRequestKind::Head:
        SetOption(H, CURLOPT_NOBODY, 1L);
        // The length is read from the headers; libcurl would reject a
        // malformed one as a broken response, while it only makes the
        // length unknown here. A HEAD response has no body to measure anyway.
        SetOption(H, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        break;
    case THttpRequestKind::Range:
        SetOption(H, CURLOPT_HTTPGET, 1L);
        SetOption(H, CURLOPT_RANGE, "0-0");
        break;
    case THttpRequestKind::Get:
        SetOption(H, CURLOPT_HTTPGET, 1L);
        break;
    }
    SetOption(H, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    SetOption(H, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are the rules' to follow.
    SetOption(H, CURLOPT_FOLLOWLOCATION, 0L);
    if (!Request.UserAgent.empty()) {
        SetOption(H, CURLOPT_USERAGENT, Request.UserAgent.c_str());
    }
    SetOption(H, CURLOPT_SSL_VERIFYPEER, 1L);
    SetOption(H, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!FOptions.CaFile.empty()) {
        SetOption(H, CURLOPT_CAINFO, FOptions.CaFile.c_str());
    }
    if (FOptions.NoProxy) {
        SetOption(H, CURLOPT_PROXY, "");
    }
    if (!FOptions.DnsOverHttpsUrl.empty()) {
        SetOption(H, CURLOPT_DOH_URL, FOptions.DnsOverHttpsUrl.c_str());
    }
    SetOption(H, CURLOPT_CONNECTTIMEOUT_MS, FOptions.ConnectTimeoutMs);
    SetOption(H, CURLOPT_LOW_SPEED_LIMIT, 1L);
    SetOption(H, CURLOPT_LOW_SPEED_TIME, FOptions.StallTimeoutSeconds);
    SetOption(H, CURLOPT_HEADERFUNCTION, &OnHeader);
    SetOption(H, CURLOPT_HEADERDATA, static_cast<void*>(&Transfer));
    // Bodies are never stored: a download's bytes are counted and dropped.
    SetOption(H, CURLOPT_WRITEFUNCTION, &OnBody);
    SetOption(H, CURLOPT_WRITEDATA, static_cast<void*>(&Transfer));
    SetOption(H, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    SetOption(H, CURLOPT_XFERINFODATA, static_cast<void*>(&Transfer));
    SetOption(H, CURLOPT_NOPROGRESS, 0L);

    CURLcode Result = CURLE_OK;
    bool Finished = false;
    {
        TMultiTransfer Multi(H);
        Finished = Multi.Perform(Transfer, Result);
    }
    THttpExchangeEnd End;
    // The rules ended it: from a callback, or while it waited.
    const bool StoppedHere =
        !Finished ||
        (Transfer.Stopped && (Result == CURLE_WRITE_ERROR || Result == CURLE_ABORTED_BY_CALLBACK));
    if (!StoppedHere && Result != CURLE_OK) {
        ThrowFailure(H, Result, ErrorBuffer[0] != '\0' ? ErrorBuffer : curl_easy_strerror(Result));
    }
    if (Request.Kind == THttpRequestKind::Get) {
        End.HandshakeSeconds = HandshakeSeconds(H, Request.Url, FOptions);
    }
    return End;
}

} // namespace zovorad
