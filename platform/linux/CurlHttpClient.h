// The HTTP and HTTPS client of the remote file size and download speed
// dialogs, on libcurl with OpenSSL.
#pragma once

#include "core/HttpClient.h"

#include <string>

namespace zovorad {

// Initialises libcurl for the whole process; the program calls it once at
// start, before any other thread runs. Further calls do nothing.
void HttpGlobalInit();

// The settings of THttpOptions, and more that tests change to keep to the
// loopback interface.
struct THttpClientOptions : THttpOptions {
    // The CA certificates (a PEM file) to trust instead of the system's store.
    std::string CaFile;
    // Resolve host names through this DNS-over-HTTPS server instead of the
    // system's resolver (addresses given as numbers need no resolution).
    std::string DnsOverHttpsUrl;
};

// One exchange per call, on a handle of its own.
class TCurlHttpClient : public THttpClientBase {
public:
    using TOptions = THttpClientOptions;
    explicit TCurlHttpClient(THttpClientOptions Options = {});

protected:
    THttpExchangeEnd Exchange(const THttpRequest& Request, IHttpExchangeEvents& Events) override;

private:
    THttpClientOptions FOptions;
};

using TCurlHttpClientFactory = THttpClientFactoryOf<TCurlHttpClient>;

} // namespace zovorad
