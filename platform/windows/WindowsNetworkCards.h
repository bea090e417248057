// The network cards of a Windows system: the adapters that
// GetAdaptersAddresses lists, with the link speed and byte counters of
// GetIfEntry2 (64-bit speeds and counters).
#pragma once

#include "speedsources/NetworkCards.h"

namespace zovorad {

class TWindowsNetworkCardSource : public INetworkCardSource {
public:
    // Every adapter, loopback included, in the system's order; named by its
    // friendly name ("Ethernet", "Wi-Fi"), described by the adapter's own
    // description. The speed is the faster of receiving and sending.
    std::vector<TNetworkCard> ListCards() override;
    // The octet counters of the adapter with that friendly name.
    std::optional<TCardCounters> ReadCounters(const std::string& Name) override;
};

} // namespace zovorad
