#include "platform/linux/CurlHttpClient.h"

#include "core/Errors.h"

#include <algorithm>
#include <charconv>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <string_view>

namespace zovorad {

void HttpGlobalInit() {
    static std::once_flag Once;
    std::call_once(Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// What the header callback learns about the response being received; each
// new status line (a redirect's target answering, or a final answer after an
// interim 1xx) starts afresh, so at the end it describes the final response.
struct TResponse {
    std::string StatusLine;
    int Status = -1;
    std::int64_t ContentLength = -1;
    bool HasContentLength = false;
    std::string ContentRange;
    bool HasLocation = false;
};

enum class TRequestKind { Head, Range, Get };

struct TTransfer {
    TRequestKind Kind = TRequestKind::Head;
    bool FollowRedirects = false;
    TResponse Response;
    const std::atomic<bool>* Cancel = nullptr;
    IHttpBodySink* Sink = nullptr;
    // The transfer was ended on purpose: the headers held all that was
    // wanted, or the sink had enough.
    bool EndedHere = false;
    bool EndedBySink = false;
};

bool Cancelled(const std::atomic<bool>* Cancel) {
    return Cancel && Cancel->load();
}

bool EqualsNoCase(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) {
        return false;
    }
    for (std::size_t I = 0; I < A.size(); ++I) {
        const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; };
        if (Lower(A[I]) != Lower(B[I])) {
            return false;
        }
    }
    return true;
}

std::string_view TrimSpace(std::string_view Text) {
    const auto IsSpace = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
    while (!Text.empty() && IsSpace(Text.front())) {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsSpace(Text.back())) {
        Text.remove_suffix(1);
    }
    return Text;
}

// A Content-Length value: one or more decimal digits that fit a signed
// 64-bit number. More digits than fit read as HttpLengthTooLarge; anything
// else (a sign, a list, other characters) reads as -1.
std::int64_t ParseContentLength(std::string_view Value) {
    Value = TrimSpace(Value);
    if (Value.empty()) {
        return -1;
    }
    for (char C : Value) {
        if (C < '0' || C > '9') {
            return -1;
        }
    }
    std::int64_t Result = 0;
    const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), Result);
    if (Error == std::errc::result_out_of_range) {
        return HttpLengthTooLarge;
    }
    if (Error != std::errc() || End != Value.data() + Value.size()) {
        return -1;
    }
    return Result;
}

// The status code of a status line ("HTTP/1.1 206 Partial Content"); -1
// when it has none.
int StatusOf(std::string_view Line) {
    const std::size_t Space = Line.find(' ');
    if (Space == std::string_view::npos || Line.size() < Space + 4) {
        return -1;
    }
    int Code = 0;
    const char* First = Line.data() + Space + 1;
    const auto [End, Error] = std::from_chars(First, First + 3, Code);
    return Error == std::errc() && End == First + 3 ? Code : -1;
}

bool IsSuccess(int Status) {
    return Status >= 200 && Status <= 299;
}

// True when the response whose headers have just ended is the last of the
// exchange: not an interim 1xx, and not a redirect that will be followed.
bool IsFinal(const TTransfer& Transfer) {
    const int Status = Transfer.Response.Status;
    if (Status >= 100 && Status <= 199) {
        return false;
    }
    const bool Redirect = Status >= 300 && Status <= 399 && Status != 304;
    return !(Redirect && Transfer.FollowRedirects && Transfer.Response.HasLocation);
}

extern "C" std::size_t OnHeader(char* Buffer, std::size_t Size, std::size_t Count, void* User) {
    TTransfer& Transfer = *static_cast<TTransfer*>(User);
    TResponse& Response = Transfer.Response;
    const std::size_t Total = Size * Count;
    std::string_view Line(Buffer, Total);
    while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r')) {
        Line.remove_suffix(1);
    }
    if (Line.size() >= 5 && EqualsNoCase(Line.substr(0, 5), "HTTP/")) {
        Response = TResponse{};
        Response.StatusLine = std::string(Line);
        Response.Status = StatusOf(Line);
        return Total;
    }
    if (Line.empty()) {
        // The headers of a response are complete. A ranged request has all
        // it wants from the final one, and a download wants nothing from a
        // final one that failed: either ends here, before any body.
        if (IsFinal(Transfer) &&
            (Transfer.Kind == TRequestKind::Range ||
             (Transfer.Kind == TRequestKind::Get && !IsSuccess(Response.Status)))) {
            Transfer.EndedHere = true;
            return 0;
        }
        return Total;
    }
    const std::size_t Colon = Line.find(':');
    if (Colon == std::string_view::npos) {
        return Total;
    }
    const std::string_view Name = Line.substr(0, Colon);
    const std::string_view Value = Line.substr(Colon + 1);
    if (EqualsNoCase(Name, "Content-Length")) {
        const std::int64_t Length = ParseContentLength(Value);
        // Repeated headers must agree; differing ones make the length unknown.
        Response.ContentLength =
            Response.HasContentLength && Response.ContentLength != Length ? -1 : Length;
        Response.HasContentLength = true;
    } else if (EqualsNoCase(Name, "Content-Range")) {
        Response.ContentRange = std::string(TrimSpace(Value));
    } else if (EqualsNoCase(Name, "Location")) {
        Response.HasLocation = !TrimSpace(Value).empty();
    }
    return Total;
}

// Body bytes: counted by the sink of a download and dropped at once.
extern "C" std::size_t OnBody(char*, std::size_t Size, std::size_t Count, void* User) {
    TTransfer& Transfer = *static_cast<TTransfer*>(User);
    const std::size_t Total = Size * Count;
    if (Transfer.Sink == nullptr || !IsSuccess(Transfer.Response.Status)) {
        return Total;
    }
    if (!Transfer.Sink->Received(Total) || !Transfer.Sink->Continue()) {
        Transfer.EndedBySink = true;
        return 0;
    }
    return Total;
}

extern "C" int OnProgress(void* User, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return Cancelled(static_cast<TTransfer*>(User)->Cancel) ? 1 : 0;
}

// Spaces cannot travel in a request line. A typed or pasted address often
// holds them (a file name with spaces), so they go as %20, as a browser
// sends them; libcurl itself percent-encodes bytes beyond ASCII.
std::string EncodeSpaces(const std::string& Url) {
    std::string Result;
    Result.reserve(Url.size());
    for (char C : Url) {
        if (C == ' ') {
            Result += "%20";
        } else {
            Result += C;
        }
    }
    return Result;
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

    // Runs the transfer to its end. False when it was stopped first: by
    // Cancel, or by the sink (Sink->Continue() false).
    bool Perform(const std::atomic<bool>* Cancel, IHttpBodySink* Sink, CURLcode& Result) {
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
            if (Cancelled(Cancel) || (Sink != nullptr && !Sink->Continue())) {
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

// The whole length that a Content-Range value names after its "/":
// "bytes 0-0/123456" and "bytes */123456" give 123456; an unknown length
// ("bytes 0-0/*"), another unit or a malformed value give -1.
std::int64_t ContentRangeTotal(std::string_view Value) {
    Value = TrimSpace(Value);
    if (Value.size() < 6 || !EqualsNoCase(Value.substr(0, 6), "bytes ")) {
        return -1;
    }
    const std::size_t Slash = Value.find('/');
    if (Slash == std::string_view::npos) {
        return -1;
    }
    const std::string_view Range = TrimSpace(Value.substr(6, Slash - 6));
    const std::size_t Dash = Range.find('-');
    const bool Satisfied = Dash != std::string_view::npos &&
                           ParseContentLength(Range.substr(0, Dash)) >= 0 &&
                           ParseContentLength(Range.substr(Dash + 1)) >= 0;
    if (Range != "*" && !Satisfied) {
        return -1;
    }
    return ParseContentLength(Value.substr(Slash + 1));
}

// The failure of a finished transfer, with what it means for the user.
[[noreturn]] void ThrowFailure(CURL* Handle, CURLcode Result, const std::string& Text,
                               const THttpClientOptions& Options) {
    switch (Result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        throw EHttpError(Text, -1, THttpFailureKind::NameNotFound);
    case CURLE_COULDNT_CONNECT:
        throw EHttpError(Text, -1, THttpFailureKind::Refused);
    case CURLE_OPERATION_TIMEDOUT: {
        // Once the request could go out, the time ran out waiting for data.
        curl_off_t Ready = 0;
        curl_easy_getinfo(Handle, CURLINFO_PRETRANSFER_TIME_T, &Ready);
        if (Ready > 0) {
            throw EHttpError(Text, -1, THttpFailureKind::Stalled, Options.StallTimeoutSeconds);
        }
        throw EHttpError(Text, -1, THttpFailureKind::ConnectTimeout,
                         std::max(1L, Options.ConnectTimeoutMs / 1000));
    }
    case CURLE_SSL_CONNECT_ERROR:
        throw EHttpError(Text, -1, THttpFailureKind::NotHttps);
    case CURLE_PEER_FAILED_VERIFICATION:
        throw EHttpError(Text, -1, THttpFailureKind::Certificate);
    case CURLE_TOO_MANY_REDIRECTS:
        throw EHttpError(Text, -1, THttpFailureKind::TooManyRedirects);
    case CURLE_UNSUPPORTED_PROTOCOL:
        // A typed address of another scheme is refused before any request.
        throw EHttpError(Text, -1, THttpFailureKind::RedirectElsewhere);
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        throw EHttpError(Text, -1, THttpFailureKind::NoAnswer);
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        throw EHttpError(Text, -1, THttpFailureKind::ConnectionLost);
    default:
        throw EHttpError(Text, -1);
    }
}

struct TExchange {
    long Status = -1;
    bool EndedBySink = false;
};

// One request of the given kind, from the set-up of a handle to the final
// response; what the caller wants of that response is in Transfer.
TExchange Exchange(const std::string& Url, const THttpClientOptions& Options,
                   const std::string& UserAgent, TTransfer& Transfer) {
    if (Cancelled(Transfer.Cancel)) {
        throw EAbort();
    }
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    const std::unique_ptr<CURL, TEasyCleanup> Handle(curl_easy_init());
    if (!Handle) {
        throw EHttpError("Cannot create the HTTP client", -1);
    }
    CURL* H = Handle.get();

    SetOption(H, CURLOPT_ERRORBUFFER, ErrorBuffer);
    SetOption(H, CURLOPT_NOSIGNAL, 1L);
    const std::string RequestUrl = EncodeSpaces(Url);
    SetOption(H, CURLOPT_URL, RequestUrl.c_str());
    switch (Transfer.Kind) {
    case TRequestKind::Head:
        // HEAD on every hop: with NOBODY set libcurl also keeps HEAD when a
        // 303 would switch another method to GET.
        SetOption(H, CURLOPT_NOBODY, 1L);
        // The length is read from the headers; libcurl would reject a
        // malformed one as a broken response, while it only makes the
        // length unknown here. A HEAD response has no body to measure anyway.
        SetOption(H, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        break;
    case TRequestKind::Range:
        SetOption(H, CURLOPT_HTTPGET, 1L);
        SetOption(H, CURLOPT_RANGE, "0-0");
        break;
    case TRequestKind::Get:
        SetOption(H, CURLOPT_HTTPGET, 1L);
        break;
    }
    SetOption(H, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    SetOption(H, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOption(H, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SetOption(H, CURLOPT_FOLLOWLOCATION, Transfer.FollowRedirects ? 1L : 0L);
    SetOption(H, CURLOPT_MAXREDIRS, TCurlHttpClient::MaxRedirects);
    if (!UserAgent.empty()) {
        SetOption(H, CURLOPT_USERAGENT, UserAgent.c_str());
    }
    SetOption(H, CURLOPT_SSL_VERIFYPEER, 1L);
    SetOption(H, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!Options.CaFile.empty()) {
        SetOption(H, CURLOPT_CAINFO, Options.CaFile.c_str());
    }
    if (Options.NoProxy) {
        SetOption(H, CURLOPT_PROXY, "");
    }
    if (!Options.DnsOverHttpsUrl.empty()) {
        SetOption(H, CURLOPT_DOH_URL, Options.DnsOverHttpsUrl.c_str());
    }
    SetOption(H, CURLOPT_CONNECTTIMEOUT_MS, Options.ConnectTimeoutMs);
    SetOption(H, CURLOPT_LOW_SPEED_LIMIT, 1L);
    SetOption(H, CURLOPT_LOW_SPEED_TIME, Options.StallTimeoutSeconds);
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
        Finished = Multi.Perform(Transfer.Cancel, Transfer.Sink, Result);
    }
    if (Cancelled(Transfer.Cancel) && (!Finished || Result == CURLE_ABORTED_BY_CALLBACK)) {
        throw EAbort();
    }
    TExchange Done;
    if (!Finished) {
        Done.EndedBySink = true; // the sink had had enough while waiting
    } else if (Result == CURLE_WRITE_ERROR && Transfer.EndedBySink) {
        Done.EndedBySink = true;
    } else if (Result == CURLE_WRITE_ERROR && Transfer.EndedHere) {
        // Ended on purpose once the final headers were in.
    } else if (Result != CURLE_OK) {
        ThrowFailure(H, Result, ErrorBuffer[0] != '\0' ? ErrorBuffer : curl_easy_strerror(Result),
                     Options);
    }
    Done.Status = Transfer.Response.Status;
    if (Finished && !Transfer.EndedHere && !Transfer.EndedBySink) {
        curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Done.Status);
    }
    return Done;
}

[[noreturn]] void ThrowStatus(const TResponse& Response, long Status) {
    throw EHttpError(Response.StatusLine.empty() ? "HTTP status " + std::to_string(Status)
                                                 : Response.StatusLine,
                     static_cast<int>(Status));
}

} // namespace

TCurlHttpClient::TCurlHttpClient(THttpClientOptions Options) : FOptions(std::move(Options)) {
    HttpGlobalInit();
}

THeadResult TCurlHttpClient::Head(const std::string& Url, const std::atomic<bool>* Cancel) {
    // Declared before the handle, which refers to it until it is freed.
    TTransfer Transfer;
    Transfer.Kind = TRequestKind::Head;
    Transfer.FollowRedirects = FFollowRedirects;
    Transfer.Cancel = Cancel;
    const TExchange Done = Exchange(Url, FOptions, FUserAgent, Transfer);
    if (!IsSuccess(static_cast<int>(Done.Status))) {
        ThrowStatus(Transfer.Response, Done.Status);
    }
    return THeadResult{static_cast<int>(Done.Status), Transfer.Response.ContentLength};
}

std::int64_t TCurlHttpClient::RangeTotal(const std::string& Url, const std::atomic<bool>* Cancel) {
    TTransfer Transfer;
    Transfer.Kind = TRequestKind::Range;
    Transfer.FollowRedirects = FFollowRedirects;
    Transfer.Cancel = Cancel;
    const TExchange Done = Exchange(Url, FOptions, FUserAgent, Transfer);
    switch (Done.Status) {
    case 206: // the part asked for, and the whole length after the "/"
    case 416: // no part at all: an empty file says "bytes */0"
        return ContentRangeTotal(Transfer.Response.ContentRange);
    case 200: // ranges ignored: the whole file, announced as such
        return Transfer.Response.ContentLength;
    default:
        if (!IsSuccess(static_cast<int>(Done.Status))) {
            ThrowStatus(Transfer.Response, Done.Status);
        }
        return -1;
    }
}

TGetResult TCurlHttpClient::Get(const std::string& Url, IHttpBodySink& Sink,
                                const std::atomic<bool>* Cancel) {
    TTransfer Transfer;
    Transfer.Kind = TRequestKind::Get;
    Transfer.FollowRedirects = FFollowRedirects;
    Transfer.Cancel = Cancel;
    Transfer.Sink = &Sink;
    const TExchange Done = Exchange(Url, FOptions, FUserAgent, Transfer);
    if (!Done.EndedBySink && !IsSuccess(static_cast<int>(Done.Status))) {
        ThrowStatus(Transfer.Response, Done.Status);
    }
    return TGetResult{static_cast<int>(Done.Status), Done.EndedBySink};
}

} // namespace zovorad
