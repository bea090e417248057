#include "platform/linux/CurlHttpClient.h"

#include "core/Errors.h"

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
    std::int64_t ContentLength = -1;
    bool HasContentLength = false;
};

struct TTransfer {
    TResponse Response;
    const std::atomic<bool>* Cancel = nullptr;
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
// 64-bit number; anything else (a sign, a list, other characters, an
// overflow) reads as -1.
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
    if (Error != std::errc() || End != Value.data() + Value.size()) {
        return -1;
    }
    return Result;
}

extern "C" std::size_t OnHeader(char* Buffer, std::size_t Size, std::size_t Count, void* User) {
    TResponse& Response = static_cast<TTransfer*>(User)->Response;
    const std::size_t Total = Size * Count;
    std::string_view Line(Buffer, Total);
    while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r')) {
        Line.remove_suffix(1);
    }
    if (Line.size() >= 5 && EqualsNoCase(Line.substr(0, 5), "HTTP/")) {
        Response = TResponse{std::string(Line), -1, false};
        return Total;
    }
    const std::size_t Colon = Line.find(':');
    if (Colon != std::string_view::npos && EqualsNoCase(Line.substr(0, Colon), "Content-Length")) {
        const std::int64_t Length = ParseContentLength(Line.substr(Colon + 1));
        // Repeated headers must agree; differing ones make the length unknown.
        Response.ContentLength =
            Response.HasContentLength && Response.ContentLength != Length ? -1 : Length;
        Response.HasContentLength = true;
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
            throw EHttpError("Can not start the HTTP request", -1);
        }
    }
    ~TMultiTransfer() {
        curl_multi_remove_handle(FMulti, FEasy);
        curl_multi_cleanup(FMulti);
    }
    TMultiTransfer(const TMultiTransfer&) = delete;
    TMultiTransfer& operator=(const TMultiTransfer&) = delete;

    // Runs the transfer to its end; false when Cancel stopped it first.
    bool Perform(const std::atomic<bool>* Cancel, CURLcode& Result) {
        // How long one wait for network activity lasts at most: the delay
        // between a press of Cancel and the end of the request.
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
            if (Cancelled(Cancel)) {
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

} // namespace

TCurlHttpClient::TCurlHttpClient(THttpClientOptions Options) : FOptions(std::move(Options)) {
    HttpGlobalInit();
}

THeadResult TCurlHttpClient::Head(const std::string& Url, const std::atomic<bool>* Cancel) {
    if (Cancelled(Cancel)) {
        throw EAbort();
    }
    // Declared before the handle, which refers to both until it is freed.
    TTransfer Transfer;
    Transfer.Cancel = Cancel;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    const std::unique_ptr<CURL, TEasyCleanup> Handle(curl_easy_init());
    if (!Handle) {
        throw EHttpError("Can not create the HTTP client", -1);
    }
    CURL* H = Handle.get();

    SetOption(H, CURLOPT_ERRORBUFFER, ErrorBuffer);
    SetOption(H, CURLOPT_NOSIGNAL, 1L);
    const std::string RequestUrl = EncodeSpaces(Url);
    SetOption(H, CURLOPT_URL, RequestUrl.c_str());
    // HEAD on every hop: with NOBODY set libcurl also keeps HEAD when a 303
    // would switch another method to GET.
    SetOption(H, CURLOPT_NOBODY, 1L);
    SetOption(H, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    SetOption(H, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOption(H, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SetOption(H, CURLOPT_FOLLOWLOCATION, FFollowRedirects ? 1L : 0L);
    SetOption(H, CURLOPT_MAXREDIRS, MaxRedirects);
    if (!FUserAgent.empty()) {
        SetOption(H, CURLOPT_USERAGENT, FUserAgent.c_str());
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
    // The length is read from the headers below; libcurl would reject a
    // malformed one as a broken response, while it only makes the length
    // unknown here. A HEAD response has no body to measure anyway.
    SetOption(H, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    SetOption(H, CURLOPT_HEADERFUNCTION, &OnHeader);
    SetOption(H, CURLOPT_HEADERDATA, static_cast<void*>(&Transfer));
    SetOption(H, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    SetOption(H, CURLOPT_XFERINFODATA, static_cast<void*>(&Transfer));
    SetOption(H, CURLOPT_NOPROGRESS, 0L);

    CURLcode Result = CURLE_OK;
    bool Finished = false;
    {
        TMultiTransfer Multi(H);
        Finished = Multi.Perform(Cancel, Result);
    }
    if (!Finished || (Result == CURLE_ABORTED_BY_CALLBACK && Cancelled(Cancel))) {
        throw EAbort();
    }
    if (Result != CURLE_OK) {
        throw EHttpError(ErrorBuffer[0] != '\0' ? ErrorBuffer : curl_easy_strerror(Result), -1);
    }

    long Status = -1;
    curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
    if (Status < 200 || Status > 299) {
        const std::string& Line = Transfer.Response.StatusLine;
        throw EHttpError(Line.empty() ? "HTTP status " + std::to_string(Status) : Line,
                         static_cast<int>(Status));
    }
    return THeadResult{static_cast<int>(Status), Transfer.Response.ContentLength};
}

} // namespace zovorad
