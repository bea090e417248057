// Client settings for tests against servers on 127.0.0.1: the test
// authority is trusted, proxies are ignored and host names resolve through a
// loopback port where nothing listens, so no request leaves the machine.
#pragma once

#include "platform/linux/CurlHttpClient.h"
#include "tests/platform/HttpTestServer.h"

#include <string>

namespace zovorad::test {

inline THttpClientOptions LoopbackClientOptions() {
    static const TClosedLoopbackPort NoNameServer;
    THttpClientOptions Options;
    Options.CaFile = TTestPki::Get().AuthorityFile;
    Options.NoProxy = true;
    Options.DnsOverHttpsUrl =
        "https://127.0.0.1:" + std::to_string(NoNameServer.Port()) + "/dns-query";
    return Options;
}

} // namespace zovorad::test
