// The HTTP and HTTPS client of the remote file size and download speed
// dialogs, on libcurl with OpenSSL.
#pragma once

#include "core/HttpClient.h"

#include <memory>
#include <string>
#include <utility>

namespace zovorad {

// Initialises libcurl for the whole process; the program calls it once at
// start, before any other thread runs. Further calls do nothing.
void HttpGlobalInit();

// Settings the program leaves at their defaults. Tests change them to work
// against servers of their own on the loopback interface.
struct THttpClientOptions {
    // The CA certificates (a PEM file) to trust instead of the system's store.
    std::string CaFile;
    // Connecting, name resolution and the TLS handshake included.
    long ConnectTimeoutMs = 30000;
    // The exchange fails when it makes no progress for this long.
    long StallTimeoutSeconds = 60;
    // Ignore the proxy settings of the environment.
    bool NoProxy = false;
    // Resolve host names through this DNS-over-HTTPS server instead of the
    // system's resolver (addresses given as numbers need no resolution).
    std::string DnsOverHttpsUrl;
};

// One exchange per call, on a handle of its own.
class TCurlHttpClient : public IHttpClient {
public:
    explicit TCurlHttpClient(THttpClientOptions Options = {});

    void SetUserAgent(const std::string& UserAgent) override { FUserAgent = UserAgent; }
    void SetFollowRedirects(bool Follow) override { FFollowRedirects = Follow; }
    THeadResult Head(const std::string& Url, const std::atomic<bool>* Cancel = nullptr) override;
    std::int64_t RangeTotal(const std::string& Url,
                            const std::atomic<bool>* Cancel = nullptr) override;
    TGetResult Get(const std::string& Url, IHttpBodySink& Sink,
                   const std::atomic<bool>* Cancel = nullptr) override;

    // At most this many redirects are followed; one more is an error.
    static constexpr long MaxRedirects = 20;

private:
    THttpClientOptions FOptions;
    std::string FUserAgent;
    bool FFollowRedirects = false;
};

class TCurlHttpClientFactory : public IHttpClientFactory {
public:
    explicit TCurlHttpClientFactory(THttpClientOptions Options = {})
        : FOptions(std::move(Options)) {}
    std::unique_ptr<IHttpClient> CreateHttpClient() override {
        return std::make_unique<TCurlHttpClient>(FOptions);
    }

private:
    THttpClientOptions FOptions;
};

} // namespace zovorad
