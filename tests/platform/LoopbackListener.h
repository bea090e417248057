// A TCP port that listens on 127.0.0.1 or ::1 and never accepts: the kernel
// completes the handshakes of the first connections on its own, so it is
// all that a handshake probe needs. Filled, it leaves new connections
// unanswered, as a host that does not answer would. On Linux sockets and on
// Winsock.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zovorad::test {

namespace loopback {
#ifdef _WIN32
using TSocket = SOCKET;
constexpr TSocket NoSocket = INVALID_SOCKET;
using TLength = int;
inline bool Start() {
    static const bool Started = [] {
        WSADATA Data;
        return WSAStartup(MAKEWORD(2, 2), &Data) == 0;
    }();
    return Started;
}
inline TSocket Open(int Family, bool NonBlocking) {
    const TSocket Socket = Start() ? ::socket(Family, SOCK_STREAM, IPPROTO_TCP) : NoSocket;
    u_long On = 1;
    if (Socket != NoSocket && NonBlocking && ioctlsocket(Socket, FIONBIO, &On) != 0) {
        closesocket(Socket);
        return NoSocket;
    }
    return Socket;
}
inline void Close(TSocket Socket) { closesocket(Socket); }
inline bool ConnectPending() { return WSAGetLastError() == WSAEWOULDBLOCK; }
// Whether the connect of Socket is answered within Milliseconds.
inline bool Answered(TSocket Socket, int Milliseconds) {
    fd_set Writable;
    fd_set Failed;
    FD_ZERO(&Writable);
    FD_ZERO(&Failed);
    FD_SET(Socket, &Writable);
    FD_SET(Socket, &Failed);
    timeval Time{0, Milliseconds * 1000};
    return ::select(0, nullptr, &Writable, &Failed, &Time) != 0;
}
#else
using TSocket = int;
constexpr TSocket NoSocket = -1;
using TLength = socklen_t;
inline TSocket Open(int Family, bool NonBlocking) {
    return ::socket(Family, SOCK_STREAM | SOCK_CLOEXEC | (NonBlocking ? SOCK_NONBLOCK : 0), 0);
}
inline void Close(TSocket Socket) { ::close(Socket); }
inline bool ConnectPending() { return errno == EINPROGRESS; }
inline bool Answered(TSocket Socket, int Milliseconds) {
    pollfd Poll{Socket, POLLOUT, 0};
    return ::poll(&Poll, 1, Milliseconds) != 0;
}
#endif
} // namespace loopback

class TLoopbackListener {
public:
    // Backlog 0 queues one connection at most. Throws when the family has
    // no loopback address here (IPv6 switched off).
    explicit TLoopbackListener(int Family = AF_INET, int Backlog = 16)
        : FFamily(Family), FSocket(loopback::Open(Family, false)) {
        sockaddr_storage Address = Loopback(0);
        loopback::TLength Length = sizeof Address;
        if (FSocket == loopback::NoSocket ||
            ::bind(FSocket, reinterpret_cast<sockaddr*>(&Address), AddressLength()) != 0 ||
            ::listen(FSocket, Backlog) != 0 ||
            ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&Address), &Length) != 0) {
            Close();
            throw std::runtime_error("can not listen on the loopback address");
        }
        FPort = Family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(Address).sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in&>(Address).sin_port);
    }
    ~TLoopbackListener() {
        for (const loopback::TSocket Client : FClients) {
            loopback::Close(Client);
        }
        Close();
    }
    TLoopbackListener(const TLoopbackListener&) = delete;
    TLoopbackListener& operator=(const TLoopbackListener&) = delete;

    std::uint16_t Port() const { return FPort; }

    // Connects clients of its own until one gets no answer within a fifth
    // of a second (at most eight): the queue of a listener with a small
    // backlog is then full, the kernel drops the first packet of every new
    // connection, and a connect waits without an answer.
    void FillAcceptQueue() {
        const sockaddr_storage Address = Loopback(FPort);
        for (int Attempt = 0; Attempt < 8; ++Attempt) {
            const loopback::TSocket Client = loopback::Open(FFamily, true);
            if (Client == loopback::NoSocket) {
                throw std::runtime_error("can not fill the listener's queue");
            }
            FClients.push_back(Client);
            if (::connect(Client, reinterpret_cast<const sockaddr*>(&Address), AddressLength()) ==
                0) {
                continue;
            }
            if (!loopback::ConnectPending()) {
                throw std::runtime_error("can not fill the listener's queue");
            }
            if (!loopback::Answered(Client, 200)) {
                return; // unanswered: the queue is full
            }
        }
        throw std::runtime_error("the listener's queue does not fill");
    }

private:
    sockaddr_storage Loopback(std::uint16_t Port) const {
        sockaddr_storage Address{};
        if (FFamily == AF_INET6) {
            auto& V6 = reinterpret_cast<sockaddr_in6&>(Address);
            V6.sin6_family = AF_INET6;
            V6.sin6_addr = in6addr_loopback;
            V6.sin6_port = htons(Port);
        } else {
            auto& V4 = reinterpret_cast<sockaddr_in&>(Address);
            V4.sin_family = AF_INET;
            V4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            V4.sin_port = htons(Port);
        }
        return Address;
    }
    loopback::TLength AddressLength() const {
        return FFamily == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    }
    void Close() {
        if (FSocket != loopback::NoSocket) {
            loopback::Close(FSocket);
            FSocket = loopback::NoSocket;
        }
    }

    int FFamily;
    loopback::TSocket FSocket;
    std::uint16_t FPort = 0;
    std::vector<loopback::TSocket> FClients;
};

} // namespace zovorad::test
