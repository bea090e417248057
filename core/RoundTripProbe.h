// Times the TCP handshake with a server: the round trip of a connection's
// opening, without ICMP, raw sockets or privileges. The round-trip dialog
// sees only this interface; the operating system's probe lives in the
// platform layer and tests substitute their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zovorad {

// Why no connection was made.
enum class TProbeFailure : std::uint8_t {
    UnknownHost, // the name does not resolve
    Refused,     // the host answered, but nothing listens on the port
    TimedOut,    // no answer within the probe's time-out
    Unreachable, // no route to the host or its network
    Other,       // any other failure of the system
};

// A connection that was not made; the text says so in words for the user
// ("The connection to 127.0.0.1 port 22 was refused: nothing listens there.").
class EProbeError : public std::runtime_error {
public:
    EProbeError(TProbeFailure Kind, const std::string& Text)
        : std::runtime_error(Text), FKind(Kind) {}
    TProbeFailure Kind() const noexcept { return FKind; }

private:
    TProbeFailure FKind;
};

class IRoundTripProbe {
public:
    virtual ~IRoundTripProbe() = default;
    // Resolves Host (a name, or an IPv4 or IPv6 address without brackets),
    // opens one TCP connection to Port on the first of its addresses that
    // takes it, closes it at once without sending anything and returns the
    // seconds from the start of the connect to its completion: the name
    // resolution is not counted. Throws EProbeError when no address took
    // the connection. May run on any thread; when Cancel becomes true (from
    // any thread) the call ends promptly with EAbort.
    virtual double Handshake(const std::string& Host, std::uint16_t Port,
                             const std::atomic<bool>& Cancel) = 0;
};

} // namespace zovorad
