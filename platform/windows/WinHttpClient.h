// The HTTP and HTTPS client of the remote file size and download speed
// dialogs on WinHTTP, the client every Windows carries. It behaves as the
// Linux client does: the same requests, redirects, limits and error texts.
#pragma once

#include "core/HttpClient.h"

#include <memory>
#include <string>
#include <utility>

namespace zovorad {

// Nothing to set up on Windows; here so that the program's start is the
// same on every system.
inline void HttpGlobalInit() {}

// Settings the program leaves at their defaults. Tests change them to work
// against servers of their own on the loopback interface.
struct THttpClientOptions {
    // Connecting and the TLS handshake included.
    long ConnectTimeoutMs = 30000;
    // The exchange fails when it makes no progress for this long.
    long StallTimeoutSeconds = 60;
    // Ignore the system's proxy settings.
    bool NoProxy = false;
};

// One exchange per call, on a session of its own. Certificates are checked
// against the system's store, with the host name.
class TWinHttpClient : public IHttpClient {
public:
    explicit TWinHttpClient(THttpClientOptions Options = {}) : FOptions(std::move(Options)) {}

    void SetUserAgent(const std::string& UserAgent) override { FUserAgent = UserAgent; }
    void SetFollowRedirects(bool Follow) override { FFollowRedirects = Follow; }
    THeadResult Head(const std::string& Url, const std::atomic<bool>* Cancel = nullptr) override;
    std::int64_t RangeTotal(const std::string& Url,
                            const std::atomic<bool>* Cancel = nullptr) override;
    TGetResult Get(const std::string& Url, IHttpBodySink& Sink,
                   const std::atomic<bool>* Cancel = nullptr) override;

    // At most this many redirects are followed; one more is an error.
    static constexpr int MaxRedirects = 20;

private:
    THttpClientOptions FOptions;
    std::string FUserAgent;
    bool FFollowRedirects = false;
};

class TWinHttpClientFactory : public IHttpClientFactory {
public:
    explicit TWinHttpClientFactory(THttpClientOptions Options = {})
        : FOptions(std::move(Options)) {}
    std::unique_ptr<IHttpClient> CreateHttpClient() override {
        return std::make_unique<TWinHttpClient>(FOptions);
    }

private:
    THttpClientOptions FOptions;
};

} // namespace zovorad
