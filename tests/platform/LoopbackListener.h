// A TCP port that listens on 127.0.0.1 or ::1 and never accepts: the kernel
// completes the handshakes of the first connections on its own, so it is
// all that a handshake probe needs. Filled, it leaves new connections
// unanswered, as a host that does not answer would.
#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace zovorad::test {

class TLoopbackListener {
public:
    // Backlog 0 queues one connection at most. Throws when the family has
    // no loopback address here (IPv6 switched off).
    explicit TLoopbackListener(int Family = AF_INET, int Backlog = 16)
        : FFamily(Family), FSocket(::socket(Family, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_storage Address = Loopback(0);
        socklen_t Length = sizeof Address;
        if (FSocket < 0 ||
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
        for (int Client : FClients) {
            ::close(Client);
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
            const int Client = ::socket(FFamily, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (Client < 0) {
                throw std::runtime_error("can not fill the listener's queue");
            }
            FClients.push_back(Client);
            if (::connect(Client, reinterpret_cast<const sockaddr*>(&Address), AddressLength()) ==
                0) {
                continue;
            }
            if (errno != EINPROGRESS) {
                throw std::runtime_error("can not fill the listener's queue");
            }
            pollfd Poll{Client, POLLOUT, 0};
            if (::poll(&Poll, 1, 200) == 0) {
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
    socklen_t AddressLength() const {
        return FFamily == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    }
    void Close() {
        if (FSocket >= 0) {
            ::close(FSocket);
            FSocket = -1;
        }
    }

    int FFamily;
    int FSocket;
    std::uint16_t FPort = 0;
    std::vector<int> FClients;
};

} // namespace zovorad::test
