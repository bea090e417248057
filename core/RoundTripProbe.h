// Times the TCP handshake with a server: the round trip of a connection's
// opening, without ICMP, raw sockets or privileges. The round-trip dialog
// sees only this interface; the operating system's probe lives in the
// platform layer and tests substitute their own.
#pragma once

#include "core/Errors.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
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

// The failures of a probe in the same words on every system. Place names
// where the connection went (see ProbePlaceText); Reason is the system's
// word for the failure, without a full stop.
EProbeError ProbeUnknownHost(const std::string& Host, const std::string& Reason);
EProbeError ProbeLookupFailed(const std::string& Host, const std::string& Reason);
EProbeError ProbeRefused(const std::string& Place);
EProbeError ProbeUnreachable(const std::string& Place, const std::string& Reason);
// The system gave up waiting for an answer.
EProbeError ProbeNoAnswer(const std::string& Place);
// The probe's own time-out ended the wait.
EProbeError ProbeNoAnswerWithin(const std::string& Place, std::chrono::milliseconds Timeout);
EProbeError ProbeConnectFailed(const std::string& Place, const std::string& Reason);

// "example.com (192.0.2.7) port 22"; "127.0.0.1 port 22" when the host is
// given as the address itself (or the address is not known).
std::string ProbePlaceText(const std::string& Host, const std::string& Numeric,
                           std::uint16_t Port);

// Connects to the resolved addresses in turn (a list linked by ai_next, as
// the systems' resolvers give it), Connect(Address) returning the seconds of
// the handshake or throwing EProbeError, until one takes the connection.
// When none does, the first address's failure is thrown; no further address
// is tried once Deadline has passed.
template <class TAddressInfo, class TConnect>
double HandshakeWithFirstThatAnswers(const TAddressInfo* Addresses,
                                     std::chrono::steady_clock::time_point Deadline,
                                     TConnect Connect) {
    std::optional<EProbeError> First;
    for (const TAddressInfo* Address = Addresses; Address != nullptr;
         Address = Address->ai_next) {
        try {
            return Connect(*Address);
        } catch (const EProbeError& Error) {
            if (!First) {
                First = Error;
            }
            if (std::chrono::steady_clock::now() >= Deadline) {
                break;
            }
        }
    }
    throw *First;
}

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

// What the systems' probes share: one time-out for a whole call.
class TTimedRoundTripProbe : public IRoundTripProbe {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{5000};

    // Timeout: how long the addresses of a host may take to answer a
    // connect, all together.
    explicit TTimedRoundTripProbe(std::chrono::milliseconds Timeout = DefaultTimeout)
        : FTimeout(Timeout) {}

protected:
    std::chrono::milliseconds Timeout() const { return FTimeout; }

private:
    std::chrono::milliseconds FTimeout;
};

// How long one wait for a handshake lasts at most: the delay between a
// press of Cancel and the end of a probe.
inline constexpr std::chrono::milliseconds ProbeCancelPoll{100};

// Waits for a connect begun at Start to complete. Poll(Wait) waits at most
// Wait for it and returns the moment it completed, or none while it is
// still under way; it throws EProbeError when the connect failed. Waits are
// at most ProbeCancelPoll long, so that Cancel ends the wait promptly (with
// EAbort); at Deadline the wait ends with ProbeNoAnswerWithin. Returns the
// seconds from Start to the completion.

template <class TPoll>
double AwaitHandshake(std::chrono::steady_clock::time_point Start,
                      std::chrono::steady_clock::time_point Deadline,
                      std::chrono::milliseconds Timeout, const std::string& Place,
                      const std::atomic<bool>& Cancel, TPoll Poll) {
    using TClock = std::chrono::steady_clock;
    for (;;) {
        if (Cancel) {
            throw EAbort();
        }
        const TClock::time_point Now = TClock::now();
        if (Now >= Deadline) {
            throw ProbeNoAnswerWithin(Place, Timeout);
        }
        const std::optional<TClock::time_point> Done =
            Poll(std::min<TClock::duration>(Deadline - Now, ProbeCancelPoll));
        if (Done) {
            return std::chrono::duration<double>(*Done - Start).count();
        }
    }
}


} // namespace zovorad
