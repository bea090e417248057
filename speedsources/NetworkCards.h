// The machine's network cards as the cards dialog shows them, and the
// operating-system service that lists them and reads their byte counters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zovorad {

struct TNetworkCard {
    std::string Name;        // the system's name of the interface: eth0, wlan0
    std::string Description; // the hardware behind it; empty when none is known
    // Bits per second; empty when the system does not know it (loopback,
    // virtual interfaces, a cable pulled out).
    std::optional<std::uint64_t> LinkSpeed;
};

// A card's byte counters as the system keeps them: the bytes received and
// sent since it started counting. They may wrap, and start again from 0
// when the card is reset.
struct TCardCounters {
    std::uint64_t Received = 0;
    std::uint64_t Sent = 0;
};

// The operating system's network cards. Never shows a message: what the
// system cannot deliver is left out of the results.
class INetworkCardSource {
public:
    virtual ~INetworkCardSource() = default;
    // Every card in the system's order; empty when the system lists none.
    virtual std::vector<TNetworkCard> ListCards() = 0;
    // The counters of the card named Name (as ListCards names it); empty
    // when they cannot be read: the card is gone, or keeps no counters.
    virtual std::optional<TCardCounters> ReadCounters(const std::string& Name) = 0;
};

} // namespace zovorad
