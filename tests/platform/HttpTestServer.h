// A small HTTP/1.1 server on 127.0.0.1 for tests, plain or over TLS, that
// records every request and answers with raw bytes chosen by the test, or
// with a head followed by a body written piece by piece (paced, endless).
#pragma once

#include "tests/platform/HttpTestCerts.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zovorad::test {

struct TRecordedRequest {
    std::string Method;
    std::string Target;
    std::vector<std::pair<std::string, std::string>> Headers;

    // The value of the named header (any letter case); empty when missing.
    std::string Header(const std::string& Name) const;
};

// Writes a body after the head: Send passes one piece and returns false once
// the client has gone or the server is stopping, when the writer returns.
using TBodyWriter = std::function<void(const std::function<bool(const std::string& Piece)>& Send)>;

struct TReply {
    std::string Head; // status line, headers and the blank line
    TBodyWriter Body; // then the connection closes
};

class THttpTestServer {
public:
    // Returns the raw response (status line, headers, blank line) to send,
    // or NoAnswer to leave the request unanswered for good.
    using THandler = std::function<std::string(const TRecordedRequest& Request)>;
    // Returns the head and a writer of the body that follows it.
    using TStreamHandler = std::function<TReply(const TRecordedRequest& Request)>;
    static const std::string NoAnswer;

    enum class TMode {
        Http,      // plain HTTP
        Https,     // HTTP over TLS with the given certificate
        SilentTcp, // accepts connections and never sends a byte (no TLS handshake either)
        // answers whatever arrives first, even the opening of a TLS handshake,
        // with "400 Bad Request" in clear text and closes, as most plain HTTP
        // servers do
        BadRequest,
    };

    // Listens on an ephemeral port of 127.0.0.1.
    explicit THttpTestServer(THandler Handler, TMode Mode = TMode::Http,
                             const TServerCertificate* Certificate = nullptr);
    explicit THttpTestServer(TStreamHandler Handler, TMode Mode = TMode::Http,
                             const TServerCertificate* Certificate = nullptr);
    ~THttpTestServer();
    THttpTestServer(const THttpTestServer&) = delete;
    THttpTestServer& operator=(const THttpTestServer&) = delete;

    int Port() const { return FPort; }
    // "http://127.0.0.1:<port>" + Path, or https for a TLS server.
    std::string Url(const std::string& Path) const;

    std::vector<TRecordedRequest> Requests() const;
    int Connections() const { return FConnections.load(); }

private:
    void AcceptLoop();
    void Serve(int Socket);

    struct TTls;
    TStreamHandler FHandler;
    TMode FMode;
    std::unique_ptr<TTls> FTls;
    int FListener = -1;
    int FWakePipe[2] = {-1, -1};
    int FPort = 0;
    std::atomic<bool> FStopping{false};
    std::atomic<int> FConnections{0};
    mutable std::mutex FMutex;
    std::vector<TRecordedRequest> FRequests;
    std::vector<int> FOpenSockets;
    std::vector<std::thread> FWorkers;
    std::thread FAcceptor;
};

// A plain response: "HTTP/1.1 <StatusAndReason>" followed by the header
// lines given (each without its line end) and the blank line.
std::string Response(const std::string& StatusAndReason, const std::vector<std::string>& Headers);

// A body of Total bytes (0: without end) sent at BytesPerSecond, in pieces of
// a sixty-fourth of a second's worth each, on a fixed schedule from the first
// piece; Sent, when given, counts the bytes that went out.
TBodyWriter PacedBody(std::uint64_t BytesPerSecond, std::uint64_t Total,
                      std::atomic<std::uint64_t>* Sent = nullptr);

// A body of Total bytes sent as fast as the client takes it, from one small
// buffer.
TBodyWriter FastBody(std::uint64_t Total);

// A port of 127.0.0.1 that is taken but on which nothing listens, so that a
// connection to it is refused.
class TClosedLoopbackPort {
public:
    TClosedLoopbackPort();
    ~TClosedLoopbackPort();
    TClosedLoopbackPort(const TClosedLoopbackPort&) = delete;
    TClosedLoopbackPort& operator=(const TClosedLoopbackPort&) = delete;
    int Port() const { return FPort; }

private:
    int FSocket;
    int FPort = 0;
};

} // namespace zovorad::test
