/*
 * Times a TCP connect to a host and port, in seconds. Handshake starts Winsock, resolves the host
 * and hands the addresses to TimedConnect under one shared deadline. TimedConnect begins a
 * non-blocking connect and gives AwaitHandshake a callback that waits in select and then reads the
 * socket's outcome. Winsock, the address list and the socket each belong to a small owner object,
 * so a throw releases what was acquired, in reverse order. Error codes from the lookup and the
 * connect are turned into words before they are thrown.
 */
#include "platform/windows/WinsockRoundTripProbe.h"

#include "core/Errors.h"
#include "platform/windows/WideText.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>
#include <optional>

namespace zovorad {

namespace {

using TClock = std::chrono::steady_clock;

// Winsock for the life of one probe (the system counts the starts).
class TWinsock {
public:
    TWinsock() : FStarted(WSAStartup(MAKEWORD(2, 2), &FData) == 0) {}
    ~TWinsock() {
        if (FStarted) {
            WSACleanup();
        }
    }
    TWinsock(const TWinsock&) = delete;
    TWinsock& operator=(const TWinsock&) = delete;
    bool Started() const { return FStarted; }

private:
    // Declared before FStarted because members are initialised in this order: FData is zeroed
    // first, then filled by the WSAStartup call in FStarted's initialiser.
    WSADATA FData{};
    bool FStarted;
};

struct TAddressListFree {
    void operator()(ADDRINFOW* List) const { FreeAddrInfoW(List); }
};
using TAddressList = std::unique_ptr<ADDRINFOW, TAddressListFree>;

class TSocket {
public:
    explicit TSocket(SOCKET Handle) : FHandle(Handle) {}
    ~TSocket() {
        if (FHandle != INVALID_SOCKET) {
            closesocket(FHandle);
        }
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    SOCKET Handle() const { return FHandle; }

private:
    SOCKET FHandle;
};

// The address as numbers, for the messages: "127.0.0.1", "::1".
std::string NumericText(const ADDRINFOW& Address) {
    wchar_t Text[INET6_ADDRSTRLEN] = {};
    // The two families keep the address at different offsets, so the family picks the structure to
    // read; a family other than AF_INET6 is read as IPv4.
    const void* Raw = Address.ai_family == AF_INET6
                          ? static_cast<const void*>(
                                &reinterpret_cast<const sockaddr_in6*>(Address.ai_addr)->sin6_addr)
                          : static_cast<const void*>(
                                &reinterpret_cast<const sockaddr_in*>(Address.ai_addr)->sin_addr);
    return InetNtopW(Address.ai_family, Raw, Text, INET6_ADDRSTRLEN) ? Utf8FromWide(Text)
                                                                    : std::string();
}

// The resolver's failures in the words the Linux resolver uses for them, so
// that a message reads the same on both systems.
std::string LookupErrorText(int Error) {
    switch (Error) {
    case WSAHOST_NOT_FOUND:
        return "Name or service not known";
    case WSATRY_AGAIN:
        return "Temporary failure in name resolution";
    case WSANO_RECOVERY:
        return "Non-recoverable failure in name resolution";
    case WSANO_DATA:
        return "No address associated with hostname";
    default:
        return SystemErrorText(static_cast<unsigned long>(Error));
    }
}

// The connect failures, in the words of the Linux probe where it names them.
EProbeError ConnectError(int Error, const std::string& Place) {
    switch (Error) {
    case WSAECONNREFUSED:
        return ProbeRefused(Place);
    case WSAENETUNREACH:
        return ProbeUnreachable(Place, "Network is unreachable");
    case WSAEHOSTUNREACH:
        return ProbeUnreachable(Place, "No route to host");
    case WSAETIMEDOUT:
        return ProbeNoAnswer(Place);
    default:
        return ProbeConnectFailed(Place, SystemErrorText(static_cast<unsigned long>(Error)));
    }
}

// Connects to one address and returns the seconds the handshake took, or
// throws EProbeError. Deadline ends the wait.
double TimedConnect(const ADDRINFOW& Address, const std::string& Place, TClock::time_point Deadline,
                    std::chrono::milliseconds Timeout, const std::atomic<bool>& Cancel) {
    const TSocket Socket(WSASocketW(Address.ai_family, Address.ai_socktype, Address.ai_protocol,
                                    nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT));
    if (Socket.Handle() == INVALID_SOCKET) {
        throw ConnectError(WSAGetLastError(), Place);
    }
    // Set before connect: a blocking connect would hold the thread until the system gives up, and
    // neither Deadline nor Cancel could end it sooner.
    u_long NonBlocking = 1;
    if (ioctlsocket(Socket.Handle(), FIONBIO, &NonBlocking) != 0) {
        throw ConnectError(WSAGetLastError(), Place);
    }
    const TClock::time_point Start = TClock::now();
    if (connect(Socket.Handle(), Address.ai_addr, static_cast<int>(Address.ai_addrlen)) == 0) {
        return std::chrono::duration<double>(TClock::now() - Start).count();
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
        throw ConnectError(WSAGetLastError(), Place);
    }
    // A completed connect shows as writable, a failed one as an exception
    // (select, not WSAPoll: older Windows 10 releases leave a refused
    // connect unreported in WSAPoll).
    return AwaitHandshake(
        Start, Deadline, Timeout, Place, Cancel,
        [&](TClock::duration Wait) -> std::optional<TClock::time_point> {
            // Rounded up, so that a remainder below one microsecond still waits instead of polling
            // with zero. A Wait of 1.25 s becomes 1250000, split below into 1 s and 250000
            // microseconds.
            const auto Micro = std::chrono::ceil<std::chrono::microseconds>(Wait).count();
            // Built anew on each call, because select overwrites the sets with the sockets that
            // are ready.
            fd_set Writable;
            fd_set Failed;
            FD_ZERO(&Writable);
            FD_ZERO(&Failed);
            FD_SET(Socket.Handle(), &Writable);
            FD_SET(Socket.Handle(), &Failed);
            timeval Time{static_cast<long>(Micro / 1000000), static_cast<long>(Micro % 1000000)};
            const int Ready = select(0, nullptr, &Writable, &Failed, &Time);
            // Read right after select, so the checks below add nothing to the measured time.
            const TClock::time_point Done = TClock::now();
            if (Ready == SOCKET_ERROR) {
                throw ConnectError(WSAGetLastError(), Place);
            }
            if (Ready == 0) {
                return std::nullopt;
            }
            // SO_ERROR holds the outcome of the connect, 0 for success; if it cannot be read, the
            // reason for that is reported instead.
            int Error = 0;
            int Length = sizeof Error;
            if (getsockopt(Socket.Handle(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&Error),
                           &Length) != 0) {
                Error = WSAGetLastError();
            }
            if (Error != 0) {
                throw ConnectError(Error, Place);
            }
            // Without this check, a socket marked as failed but with no error code would pass for
            // connected.
            if (FD_ISSET(Socket.Handle(), &Failed)) {
                throw ProbeConnectFailed(Place, "the connection failed");
            }
            return Done;
        });
}

} // namespace

double TWinsockRoundTripProbe::Handshake(const std::string& Host, std::uint16_t Port,
                                         const std::atomic<bool>& Cancel) {
    if (Cancel) {
        throw EAbort();
    }
    // Declared first so that it is destroyed last: FreeAddrInfoW and closesocket must run before
    // WSACleanup.
    const TWinsock Winsock;
    if (!Winsock.Started()) {
        throw ProbeLookupFailed(Host, "Winsock is not available");
    }
    // AF_UNSPEC asks for IPv4 and IPv6 addresses alike; AI_NUMERICSERV keeps the port a number, so
    // no service name is looked up.
    ADDRINFOW Hints{};
    Hints.ai_family = AF_UNSPEC;
    Hints.ai_socktype = SOCK_STREAM;
    Hints.ai_protocol = IPPROTO_TCP;
    Hints.ai_flags = AI_NUMERICSERV;
    ADDRINFOW* Found = nullptr;
    const std::wstring Service = std::to_wstring(Port);
    // Resolved before the deadline is set, so the time spent on the name does not count against
    // the time-out.
    const int Resolved = GetAddrInfoW(WideFromUtf8(Host).c_str(), Service.c_str(), &Hints, &Found);
    const TAddressList Addresses(Found);
    if (Resolved != 0 || Found == nullptr) {
        throw ProbeUnknownHost(Host, Resolved == 0 ? "no address" : LookupErrorText(Resolved));
    }
    // One time-out for the whole call.
    const TClock::time_point Deadline = TClock::now() + Timeout();
    // The deadline is not renewed per address: with a time-out of 3 s, an address that used 2 s
    // leaves 1 s for one tried after it.
    return HandshakeWithFirstThatAnswers(Found, Deadline, [&](const ADDRINFOW& Address) {
        return TimedConnect(Address, ProbePlaceText(Host, NumericText(Address), Port), Deadline,
                            Timeout(), Cancel);
    });
}

} // namespace zovorad
