/*
 * Times TCP handshakes and reports them in seconds. Handshake resolves the host to a list of
 * addresses, sets one deadline and passes the list to HandshakeWithFirstThatAnswers with a
 * callback that runs TimedConnect on an address. TimedConnect starts a non-blocking connect and
 * gives AwaitHandshake a function that polls the socket for a given time. Failures leave as
 * exceptions, with ConnectError choosing the probe error for an errno value. Small owner types
 * hold the address list and the sockets, so a throw releases them too.
 */
#include "platform/linux/SocketRoundTripProbe.h"

#include "core/Errors.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zovorad {

namespace {

using TClock = std::chrono::steady_clock;

struct TAddressListFree {
    void operator()(addrinfo* List) const { freeaddrinfo(List); }
};
using TAddressList = std::unique_ptr<addrinfo, TAddressListFree>;

class TSocket {
public:
    explicit TSocket(int Handle) : FHandle(Handle) {}
    ~TSocket() {
        if (FHandle >= 0) {
            ::close(FHandle);
        }
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    int Handle() const { return FHandle; }

private:
    int FHandle;
};

// The address as numbers, for the messages: "127.0.0.1", "::1".
std::string NumericText(const addrinfo& Address) {
    char Text[INET6_ADDRSTRLEN] = {};
    const void* Raw = Address.ai_family == AF_INET6
                          ? static_cast<const void*>(
                                &reinterpret_cast<const sockaddr_in6*>(Address.ai_addr)->sin6_addr)
                          : static_cast<const void*>(
                                &reinterpret_cast<const sockaddr_in*>(Address.ai_addr)->sin_addr);
    return inet_ntop(Address.ai_family, Raw, Text, sizeof Text) ? std::string(Text) : std::string();
}

EProbeError ConnectError(int Error, const std::string& Place) {
    switch (Error) {
    case ECONNREFUSED:
        return ProbeRefused(Place);
    case ENETUNREACH:
    case EHOSTUNREACH:
        return ProbeUnreachable(Place, std::strerror(Error));
    case ETIMEDOUT:
        return ProbeNoAnswer(Place);
    default:
        return ProbeConnectFailed(Place, std::strerror(Error));
    }
}

// Connects to one address and returns the seconds the handshake took, or
// throws EProbeError. Deadline ends the wait.
double TimedConnect(const addrinfo& Address, const std::string& Place, TClock::time_point Deadline,
                    std::chrono::milliseconds Timeout, const std::atomic<bool>& Cancel) {
    // Non-blocking, so connect returns at once and the wait can follow the deadline and Cancel;
    // close-on-exec keeps the handle out of programs the process starts.
    const TSocket Socket(
        ::socket(Address.ai_family, Address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                 Address.ai_protocol));
    if (Socket.Handle() < 0) {
        throw ConnectError(errno, Place);
    }
    const TClock::time_point Start = TClock::now();
    if (::connect(Socket.Handle(), Address.ai_addr, Address.ai_addrlen) == 0) {
        return std::chrono::duration<double>(TClock::now() - Start).count();
    }
    // EINPROGRESS is the normal answer of a non-blocking connect; other errors end the attempt on
    // this address.
    if (errno != EINPROGRESS) {
        throw ConnectError(errno, Place);
    }
    return AwaitHandshake(
        Start, Deadline, Timeout, Place, Cancel,
        [&](TClock::duration Wait) -> std::optional<TClock::time_point> {
            pollfd Poll{Socket.Handle(), POLLOUT, 0};
            // Rounded up: a remaining 0.4 ms cut down to 0 would make poll return at once instead
            // of waiting.
            const int Ready = ::poll(
                &Poll, 1,
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(Wait).count()));
            // Taken before the error is read, so that call does not count as round-trip time.
            const TClock::time_point Done = TClock::now();
            if (Ready < 0 && errno != EINTR) {
                throw ConnectError(errno, Place);
            }
            // A signal or an expired wait says nothing about the connection: the empty result
            // means no outcome yet.
            if (Ready <= 0) {
                return std::nullopt;
            }
            // POLLOUT also comes up when the connect failed, so SO_ERROR has to tell success (0)
            // from failure.
            int Error = 0;
            socklen_t Length = sizeof Error;
            if (::getsockopt(Socket.Handle(), SOL_SOCKET, SO_ERROR, &Error, &Length) != 0) {
                Error = errno;
            }
            if (Error != 0) {
                throw ConnectError(Error, Place);
            }
            return Done;
        });
}

} // namespace

double TSocketRoundTripProbe::Handshake(const std::string& Host, std::uint16_t Port,
                                        const std::atomic<bool>& Cancel) {
    // Checked before the lookup because getaddrinfo blocks and does not see the flag.
    if (Cancel) {
        throw EAbort();
    }
    addrinfo Hints{};
    Hints.ai_family = AF_UNSPEC;
    Hints.ai_socktype = SOCK_STREAM;
    Hints.ai_flags = AI_NUMERICSERV;
    addrinfo* Found = nullptr;
    const std::string Service = std::to_string(Port);
    const int Resolved = ::getaddrinfo(Host.c_str(), Service.c_str(), &Hints, &Found);
    // Takes ownership before the checks that throw; a null list is not passed to freeaddrinfo.
    const TAddressList Addresses(Found);
    if (Resolved != 0 || Found == nullptr) {
        // EAI_SYSTEM leaves the reason in errno; gai_strerror describes the other codes.
        if (Resolved == EAI_SYSTEM) {
            throw ProbeLookupFailed(Host, std::strerror(errno));
        }
        throw ProbeUnknownHost(Host, Resolved == 0 ? "no address" : ::gai_strerror(Resolved));
    }
    // One time-out for the whole call.
    const TClock::time_point Deadline = TClock::now() + Timeout();
    // The deadline is shared: of 3 s in total, an address that uses up 2 s leaves 1 s for one
    // tried after it.
    return HandshakeWithFirstThatAnswers(Found, Deadline, [&](const addrinfo& Address) {
        return TimedConnect(Address, ProbePlaceText(Host, NumericText(Address), Port), Deadline,
                            Timeout(), Cancel);
    });
}

} // namespace zovorad
