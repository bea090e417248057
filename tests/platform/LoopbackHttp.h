// Client settings for tests against servers on 127.0.0.1, and the system's
// client under one name. On Linux the test authority is trusted, proxies are
// ignored and host names resolve through a loopback port where nothing
// listens, so no request leaves the machine. The Windows build of the tests
// has no TLS test server and cannot stand in for the resolver: its tests
// skip HTTPS and leave out names to resolve.
#pragma once

#include "tests/platform/HttpTestServer.h"

#include <gtest/gtest.h>
#include <string>

#include "platform/SystemServices.h"

namespace zovorad::test {

#ifdef _WIN32
// Why HTTPS is not tested here; empty where it is.
inline constexpr const char* NoLoopbackTls =
    "no HTTPS test server in the Windows build: its TLS side is OpenSSL, which is not built "
    "for MinGW, and Wine's TLS would have to trust the test authority in its own store";
// Host names that must fail to resolve can be asked without any name server
// being reached.
inline constexpr bool LoopbackNameResolution = false;

inline THttpClientOptions LoopbackClientOptions() {
    THttpClientOptions Options;
    Options.NoProxy = true;
    return Options;
}
#else
inline constexpr const char* NoLoopbackTls = "";
inline constexpr bool LoopbackNameResolution = true;

inline THttpClientOptions LoopbackClientOptions() {
    static const TClosedLoopbackPort NoNameServer;
    THttpClientOptions Options;
    Options.CaFile = TTestPki::Get().AuthorityFile;
    Options.NoProxy = true;
    Options.DnsOverHttpsUrl =
        "https://127.0.0.1:" + std::to_string(NoNameServer.Port()) + "/dns-query";
    return Options;
}
#endif

} // namespace zovorad::test

// Skips the test where there is no HTTPS test server, saying why.
#define ZOVORAD_SKIP_WITHOUT_LOOPBACK_TLS()                                                        \
    if (*::zovorad::test::NoLoopbackTls != '\0')                                                   \
    GTEST_SKIP() << ::zovorad::test::NoLoopbackTls
