// The HTTP and HTTPS client of the remote file size and download speed
// dialogs on WinHTTP, the client every Windows carries. The rules above the
// exchange are the core's, as for the Linux client.
#pragma once

#include "core/HttpClient.h"

namespace zovorad {

// Nothing to set up on Windows; here so that the program's start is the
// same on every system.
inline void HttpGlobalInit() {}

using THttpClientOptions = THttpOptions;

// One exchange per call, on a session of its own. Certificates are checked
// against the system's store, with the host name.
class TWinHttpClient : public THttpClientBase {
public:
    using TOptions = THttpClientOptions;
    explicit TWinHttpClient(THttpClientOptions Options = {})
        : THttpClientBase(Options), FOptions(Options) {}

protected:
    THttpExchangeEnd Exchange(const THttpRequest& Request, IHttpExchangeEvents& Events) override;

private:
    THttpClientOptions FOptions;
};

using TWinHttpClientFactory = THttpClientFactoryOf<TWinHttpClient>;

} // namespace zovorad
