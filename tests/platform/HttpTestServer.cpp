/*
 * Runs a loopback HTTP server with one accepting thread and one worker thread per connection.
 * AcceptLoop lists each socket and starts Serve, which collects bytes up to a blank line, records
 * the parsed request, asks the handler for a reply and sends it. FMutex guards the recorded
 * requests and the list of open sockets; FStopping and, outside Windows, a wake pipe tell the
 * threads to end. The platform differences sit in a few small socket functions at the top. The
 * body writers at the end produce paced or fast data for streamed replies.
 */
#include "tests/platform/HttpTestServer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
// Windows builds carry no TLS server: the HTTPS modes are not available.
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#define ZOVORAD_TEST_SERVER_TLS 1
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zovorad::test {

// Serve compares a reply's head with this text. A real head starts with "HTTP/", so the leading
// control byte keeps the two apart.
const std::string THttpTestServer::NoAnswer = "\x01no answer\x01";

namespace {

#ifdef _WIN32
using socklen_t = int;
constexpr int SendFlags = 0;
constexpr int ShutBoth = SD_BOTH;

int OpenStreamSocket() {
    // Winsock has to be started before the first socket call. The static runs this once per
    // process and remembers the outcome, so after a failure each call returns -1.
    static const bool Started = [] {
        WSADATA Data;
        return WSAStartup(MAKEWORD(2, 2), &Data) == 0;
    }();
    return Started ? static_cast<int>(socket(AF_INET, SOCK_STREAM, 0)) : -1;
}
int AcceptSocket(int Listener) {
    return static_cast<int>(accept(static_cast<SOCKET>(Listener), nullptr, nullptr));
}
void CloseSocket(int Socket) {
    closesocket(static_cast<SOCKET>(Socket));
}
// Waits until Socket has data or is closed; false once the server stops.
// (Under Wine a blocked recv does not wake when another thread shuts the
// socket down, so the wait goes in steps.)
bool AwaitData(int Socket, const std::atomic<bool>& Stopping) {
    while (!Stopping) {
        WSAPOLLFD Fd{static_cast<SOCKET>(Socket), POLLRDNORM, 0};
        // An error from WSAPoll also counts as ready: the recv that follows then reports the
        // failure.
        if (WSAPoll(&Fd, 1, 100) != 0) {
            return true;
        }
    }
    return false;
}
// Whether a connection waits on Listener; the stop flag is looked at
// between waits of a tenth of a second.
bool AwaitConnection(int Listener, int, const std::atomic<bool>& Stopping) {
    while (!Stopping) {
        WSAPOLLFD Fd{static_cast<SOCKET>(Listener), POLLRDNORM, 0};
        const int Ready = WSAPoll(&Fd, 1, 100);
        if (Ready < 0) {
            return false;
        }
        if (Ready > 0) {
            return !Stopping;
        }
    }
    return false;
}
#else
// Sending to a client that has gone then returns an error instead of raising SIGPIPE.
constexpr int SendFlags = MSG_NOSIGNAL;
constexpr int ShutBoth = SHUT_RDWR;

int OpenStreamSocket() {
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}
int AcceptSocket(int Listener) {
    return accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
}
void CloseSocket(int Socket) {
    close(Socket);
}
bool AwaitData(int, const std::atomic<bool>&) {
    return true; // recv itself wakes when the socket is shut down
}
// Whether a connection waits on Listener; false once the wake pipe Wake
// has something (the server is stopping).
bool AwaitConnection(int Listener, int Wake, const std::atomic<bool>& Stopping) {
    for (;;) {
        // Built anew on each pass so that revents is zero: when a signal interrupts poll, neither
        // test below fires and the wait starts again.
        pollfd Fds[2] = {{Listener, POLLIN, 0}, {Wake, POLLIN, 0}};
        if (poll(Fds, 2, -1) < 0 && errno != EINTR) {
            return false;
        }
        // Looked at before the listener, so a connection that arrives together with the stop is
        // not accepted.
        if (Stopping || (Fds[1].revents & POLLIN)) {
            return false;
        }
        if (Fds[0].revents & POLLIN) {
            return true;
        }
    }
}
#endif

bool EqualsNoCase(const std::string& A, const std::string& B) {
    // The sizes are compared first because std::equal reads as many characters from B as A has.
    // The casts matter too: tolower is undefined for negative char values.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) ==
                      std::tolower(static_cast<unsigned char>(Y));
           });
}

std::string Trim(const std::string& Text) {
    const auto First = Text.find_first_not_of(" \t");
    if (First == std::string::npos) {
        return {};
    }
    return Text.substr(First, Text.find_last_not_of(" \t") - First + 1);
}

// Parses the head of a request (request line and headers, without the
// blank line).
TRecordedRequest ParseRequest(const std::string& Head) {
    TRecordedRequest Request;
    std::size_t Start = 0;
    bool First = true;
    // With no further line end, End is the size of Head and Start moves past it, which ends the
    // loop. An empty Head still makes one pass and gives an empty Method.
    while (Start <= Head.size()) {
        std::size_t End = Head.find("\r\n", Start);
        if (End == std::string::npos) {
            End = Head.size();
        }
        const std::string Line = Head.substr(Start, End - Start);
        if (First) {
            // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so Method is "GET" and Target takes
            // 2 characters from position 4, "/a". Without a second space Target runs to the end of
            // the line; without any, the whole line is Method.
            const auto Space1 = Line.find(' ');
            const auto Space2 = Line.find(' ', Space1 + 1);
            Request.Method = Line.substr(0, Space1);
            if (Space1 != std::string::npos) {
                Request.Target = Line.substr(Space1 + 1, Space2 - Space1 - 1);
            }
            First = false;
        } else if (const auto Colon = Line.find(':'); Colon != std::string::npos) {
            Request.Headers.emplace_back(Line.substr(0, Colon), Trim(Line.substr(Colon + 1)));
        }
        Start = End + 2;
    }
    return Request;
}

} // namespace

std::string TRecordedRequest::Header(const std::string& Name) const {
    // Headers keep their order of arrival, so the first of several with the same name wins.
    for (const auto& [Key, Value] : Headers) {
        if (EqualsNoCase(Key, Name)) {
            return Value;
        }
    }
    return {};
}

#ifdef ZOVORAD_TEST_SERVER_TLS
struct THttpTestServer::TTls {
    SSL_CTX* Context = nullptr;
    // SSL_CTX_free accepts null, so this also holds when the server's constructor throws before a
    // context exists.
    ~TTls() { SSL_CTX_free(Context); }
};
#else
struct THttpTestServer::TTls {};
#endif

THttpTestServer::THttpTestServer(THandler Handler, TMode Mode,
                                 const TServerCertificate* Certificate)
    : THttpTestServer(TStreamHandler([Plain = std::move(Handler)](const TRecordedRequest& Request) {
                          // A null Body tells Serve that the head is the whole reply and the
                          // connection stays open for the next request.
                          return TReply{Plain(Request), nullptr};
                      }),
                      Mode, Certificate) {}

THttpTestServer::THttpTestServer(TStreamHandler Handler, TMode Mode,
                                 const TServerCertificate* Certificate)
    : FHandler(std::move(Handler)), FMode(Mode) {
#ifdef ZOVORAD_TEST_SERVER_TLS
    // TLS writes go through write(), which raises SIGPIPE when the client has
    // gone; a test server takes that as the end of the connection.
    std::signal(SIGPIPE, SIG_IGN);
    if (Mode == TMode::Https) {
        if (!Certificate) {
            throw std::logic_error("an HTTPS test server needs a certificate");
        }
        FTls = std::make_unique<TTls>();
        FTls->Context = SSL_CTX_new(TLS_server_method());
        BIO* CertBio = BIO_new_mem_buf(Certificate->CertificatePem.data(),
                                       static_cast<int>(Certificate->CertificatePem.size()));
        X509* Cert = PEM_read_bio_X509(CertBio, nullptr, nullptr, nullptr);
        BIO_free(CertBio);
        BIO* KeyBio = BIO_new_mem_buf(Certificate->PrivateKeyPem.data(),
                                      static_cast<int>(Certificate->PrivateKeyPem.size()));
        EVP_PKEY* Key = PEM_read_bio_PrivateKey(KeyBio, nullptr, nullptr, nullptr);
        BIO_free(KeyBio);
        // Any step may have left a null; the results are judged together here, after both buffers
        // are freed. The context takes its own references, so Cert and Key are released below in
        // either case.
        const bool Ok = FTls->Context && Cert && Key &&
                        SSL_CTX_use_certificate(FTls->Context, Cert) == 1 &&
                        SSL_CTX_use_PrivateKey(FTls->Context, Key) == 1;
        X509_free(Cert);
        EVP_PKEY_free(Key);
        if (!Ok) {
            throw std::runtime_error("can not set up the TLS test server");
        }
    }
#else
    static_cast<void>(Certificate);
    if (Mode == TMode::Https) {
        throw std::logic_error("this build has no HTTPS test server");
    }
#endif

    FListener = OpenStreamSocket();
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname reads the choice back into Address for
    // FPort.
    Address.sin_port = 0;
    socklen_t Length = sizeof Address;
    if (FListener < 0 ||
        bind(FListener, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0 ||
        listen(FListener, 64) != 0 ||
        getsockname(FListener, reinterpret_cast<sockaddr*>(&Address), &Length) != 0
#ifndef _WIN32
        || pipe2(FWakePipe, O_CLOEXEC) != 0
#endif
    ) {
        throw std::runtime_error("can not start the test server");
    }
    FPort = ntohs(Address.sin_port);
    // Started last, since the loop uses the listener and the wake pipe at once. Clients may
    // connect as soon as the constructor returns: the socket is already listening.
    FAcceptor = std::thread([this] { AcceptLoop(); });
}

THttpTestServer::~THttpTestServer() {
    // The order matters. The flag and the wake byte end AcceptLoop, and joining it first means
    // that no socket or worker is added afterwards. Shutting down the sockets wakes workers
    // blocked in a read. They are joined without the lock, because each takes FMutex on its way
    // out.
    FStopping = true;
#ifndef _WIN32
    const char Wake = 0;
    (void)!write(FWakePipe[1], &Wake, 1);
#endif
    FAcceptor.join();
    {
        std::lock_guard Lock(FMutex);
        for (int Socket : FOpenSockets) {
            shutdown(Socket, ShutBoth);
        }
    }
    for (auto& Worker : FWorkers) {
        Worker.join();
    }
    CloseSocket(FListener);
#ifndef _WIN32
    close(FWakePipe[0]);
    close(FWakePipe[1]);
#endif
}

std::string THttpTestServer::Url(const std::string& Path) const {
    // SilentTcp and BadRequest also get an https address, so a client given this URL opens with a
    // TLS handshake.
    return std::string(FMode == TMode::Http ? "http" : "https") +
           "://127.0.0.1:" + std::to_string(FPort) + Path;
}

std::vector<TRecordedRequest> THttpTestServer::Requests() const {
    std::lock_guard Lock(FMutex);
    return FRequests;
}

void THttpTestServer::AcceptLoop() {
    while (AwaitConnection(FListener, FWakePipe[0], FStopping)) {
        const int Socket = AcceptSocket(FListener);
        if (Socket < 0) {
            continue;
        }
        // Counted before any handshake, so a client that rejects the certificate still adds one.
        ++FConnections;
        std::lock_guard Lock(FMutex);
        // Listed before the worker starts, because Serve erases the socket at its end and relies
        // on finding it.
        FOpenSockets.push_back(Socket);
        FWorkers.emplace_back([this, Socket] { Serve(Socket); });
    }
}

void THttpTestServer::Serve(int Socket) {
#ifdef ZOVORAD_TEST_SERVER_TLS
    SSL* Tls = nullptr;
    if (FMode == TMode::Https) {
        Tls = SSL_new(FTls->Context);
        SSL_set_fd(Tls, Socket);
        if (SSL_accept(Tls) != 1) {
            // The client refused the certificate, or went away.
            SSL_free(Tls);
            Tls = nullptr;
            std::lock_guard Lock(FMutex);
            FOpenSockets.erase(std::find(FOpenSockets.begin(), FOpenSockets.end(), Socket));
            CloseSocket(Socket);
            return;
        }
    }
#endif
    // Zero or less means the connection is over: closed, failed or the server stopping.
    const auto Receive = [&](char* Buffer, int Size) -> int {
#ifdef ZOVORAD_TEST_SERVER_TLS
        if (Tls) {
            return SSL_read(Tls, Buffer, Size);
        }
#endif
        return AwaitData(Socket, FStopping) ? static_cast<int>(recv(Socket, Buffer, Size, 0)) : 0;
    };
    const auto SendSome = [&](const char* Data, int Size) -> int {
#ifdef ZOVORAD_TEST_SERVER_TLS
        if (Tls) {
            return SSL_write(Tls, Data, Size);
        }
#endif
        return static_cast<int>(send(Socket, Data, Size, SendFlags));
    };
    const auto Send = [&](const std::string& Data) {
        std::size_t Sent = 0;
        // One call may take just part of the data: if 4 of 10 bytes go out, the next pass offers
        // the remaining 6.
        while (Sent < Data.size()) {
            const int N = SendSome(Data.data() + Sent, static_cast<int>(Data.size() - Sent));
            if (N <= 0) {
                return false;
            }
            Sent += static_cast<std::size_t>(N);
        }
        return true;
    };

    std::string Buffer;
    // SilentTcp starts in the state NoAnswer leads to: requests are read and recorded, nothing is
    // sent.
    bool Answering = FMode != TMode::SilentTcp;
    for (;;) {
        const std::size_t End = Buffer.find("\r\n\r\n");
        if (End == std::string::npos) {
            char Chunk[4096];
            const int N = Receive(Chunk, sizeof Chunk);
            if (N <= 0) {
                break;
            }
            Buffer.append(Chunk, static_cast<std::size_t>(N));
            // Replies to the first bytes without waiting for a blank line, so such a request never
            // reaches FRequests or the handler.
            if (FMode == TMode::BadRequest) {
                Send(Response("400 Bad Request", {"Content-Length: 0"}));
                break;
            }
            continue;
        }
        TRecordedRequest Request = ParseRequest(Buffer.substr(0, End));
        // Drops the head and its four-byte blank-line mark. What follows stays in Buffer as the
        // start of the next request, since no request body is read.
        Buffer.erase(0, End + 4);
        {
            // Recorded before the handler runs, so a client that has its reply finds the request
            // in Requests(). The lock ends with this block, which lets a handler call Requests()
            // itself.
            std::lock_guard Lock(FMutex);
            FRequests.push_back(Request);
        }
        if (!Answering) {
            continue;
        }
        const TReply Reply = FHandler(Request);
        if (Reply.Head == NoAnswer) {
            Answering = false; // keep reading until the client goes
            continue;
        }
        if (!Send(Reply.Head)) {
            break;
        }
        if (Reply.Body) {
            // The stop flag is checked for each piece, so an endless body ends when the server is
            // destroyed. Closing the connection afterwards marks the end of the body.
            Reply.Body([&](const std::string& Piece) { return !FStopping && Send(Piece); });
            break;
        }
    }
#ifdef ZOVORAD_TEST_SERVER_TLS
    if (Tls) {
        SSL_free(Tls);
    }
#endif
    // Erased and closed under one lock, so the destructor can not shut down a number that the
    // system has already given to another socket.
    std::lock_guard Lock(FMutex);
    FOpenSockets.erase(std::find(FOpenSockets.begin(), FOpenSockets.end(), Socket));
    CloseSocket(Socket);
}

std::string Response(const std::string& StatusAndReason, const std::vector<std::string>& Headers) {
    // Response("200 OK", {"Content-Length: 0"}) gives "HTTP/1.1 200 OK", the header line and the
    // empty line, each ended by CR LF.
    std::string Text = "HTTP/1.1 " + StatusAndReason + "\r\n";
    for (const auto& Header : Headers) {
        Text += Header + "\r\n";
    }
    return Text + "\r\n";
}

TBodyWriter PacedBody(std::uint64_t BytesPerSecond, std::uint64_t Total,
                      std::atomic<std::uint64_t>* Sent) {
    return [=](const std::function<bool(const std::string&)>& Send) {
        constexpr int PiecesPerSecond = 64;
        // The division rounds down: 64,000 bytes a second make pieces of 1,000, while 1,000 make
        // pieces of 15, or 960 a second.
        const std::string Piece(static_cast<std::size_t>(BytesPerSecond / PiecesPerSecond), 'z');
        const auto Start = std::chrono::steady_clock::now();
        std::uint64_t Done = 0;
        for (std::uint64_t K = 0; Total == 0 || Done < Total; ++K) {
            // Each time is counted from Start, not from the last piece: K = 1 is due at 15,625
            // microseconds, K = 64 at one second. After a stall the late pieces go out without a
            // wait until the schedule is met again.
            std::this_thread::sleep_until(Start +
                                          std::chrono::microseconds(K * 1000000 / PiecesPerSecond));
            // The last piece is cut to fit: a Total of 2,500 with pieces of 1,000 goes out as
            // 1,000, 1,000 and 500.
            const std::size_t Size =
                Total == 0
                    ? Piece.size()
                    : static_cast<std::size_t>(std::min<std::uint64_t>(Piece.size(), Total - Done));
            if (!Send(Piece.substr(0, Size))) {
                return;
            }
            Done += Size;
            // The writer holds a plain pointer, so the counter must outlive it. A refused piece is
            // not counted.
            if (Sent) {
                *Sent += Size;
            }
        }
    };
}

TBodyWriter FastBody(std::uint64_t Total) {
    return [=](const std::function<bool(const std::string&)>& Send) {
        const std::string Piece(256 * 1024, 'z');
        for (std::uint64_t Done = 0; Done < Total;) {
            const std::size_t Size =
                static_cast<std::size_t>(std::min<std::uint64_t>(Piece.size(), Total - Done));
            // Full pieces are passed without a copy. A Total of 300,000 goes out as 262,144 and
            // then 37,856; a Total of 0 sends nothing, unlike in PacedBody.
            if (!Send(Size == Piece.size() ? Piece : Piece.substr(0, Size))) {
                return;
            }
            Done += Size;
        }
    };
}

TClosedLoopbackPort::TClosedLoopbackPort()
    : FSocket(OpenStreamSocket()) {
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Length = sizeof Address;
    if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0 ||
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&Address), &Length) != 0) {
        throw std::runtime_error("can not find a free port");
    }
    FPort = ntohs(Address.sin_port);
}

TClosedLoopbackPort::~TClosedLoopbackPort() {
    // The bound socket is what keeps the port taken; once it closes, the system may give the port
    // to someone else.
    CloseSocket(FSocket);
}

} // namespace zovorad::test
