// The HTTP client that the remote file size dialog asks for a file's length.
// The dialog sees only these interfaces; the operating system's client lives
// in the platform layer and tests substitute their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace zovorad {

// A failed exchange. The text is the final response's status line (for
// example "HTTP/1.1 404 Not Found") with its status code, or the client's
// description of a failure that happened before any status line arrived (a
// name that does not resolve, a refused connection, a failed TLS
// verification, a time-out, a refused redirect) with the code -1.
class EHttpError : public std::runtime_error {
public:
    EHttpError(const std::string& Text, int Code) : std::runtime_error(Text), FCode(Code) {}
    int Code() const noexcept { return FCode; }

private:
    int FCode;
};

// The final response of a successful exchange.
struct THeadResult {
    int StatusCode = -1;
    // The Content-Length of the final response; -1 when it is missing or is
    // not a whole number in the signed 64-bit range.
    std::int64_t ContentLength = -1;
};

// One client for one exchange, over HTTP or HTTPS (with certificate and host
// name verification).
class IHttpClient {
public:
    virtual ~IHttpClient() = default;

    virtual void SetUserAgent(const std::string& UserAgent) = 0;
    // Redirects (3xx other than 304, with a Location) are followed with HEAD
    // again, to http and https addresses only. Off by default.
    virtual void SetFollowRedirects(bool Follow) = 0;

    // Sends a HEAD request for Url and waits for the final response. A final
    // response with a 2xx status is the result; any other one, and every
    // failure on the way, throws EHttpError. The call may run on any thread;
    // when Cancel is given and becomes true (from any thread) the exchange
    // stops promptly and the call throws EAbort.
    virtual THeadResult Head(const std::string& Url, const std::atomic<bool>* Cancel = nullptr) = 0;
};

class IHttpClientFactory {
public:
    virtual ~IHttpClientFactory() = default;
    virtual std::unique_ptr<IHttpClient> CreateHttpClient() = 0;
};

} // namespace zovorad
