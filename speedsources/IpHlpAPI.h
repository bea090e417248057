// The IP configuration facts that the adapter inventory reads: the list of
// adapters with their identity, hardware address and IPv4 configuration, and
// the per-interface row with speed, MTU and status. The platform's adapter
// source fills these raw records (on Linux from getifaddrs, /sys/class/net
// and the routing table), fixed-capacity fields included; TCPIPInfo turns
// them into TAdapter records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zovorad {

// One element of an address chain: an address text and its mask text
// (dotted decimal, at most 16 characters each in the raw record) and the
// link to the next element.
struct TIpAddrString {
    std::string IpAddress;
    std::string IpMask;
    // Index of the next element in the chain's Nodes; NoLink when the link is
    // empty. A link may point back to the element itself.
    int Next = NoLink;

    static constexpr int NoLink = -1;
};

// A chain of address-and-mask pairs. Nodes[0] is the element embedded in the
// adapter record, which is always present (an empty Nodes reads as one empty
// element); the others are reached only through the links.
struct TIpAddrChain {
    std::vector<TIpAddrString> Nodes;
};

// Largest hardware address the adapter record holds, in bytes.
inline constexpr std::size_t MaxAdapterAddressLength = 8;
// Capacities of the record's text fields, in single-byte characters.
inline constexpr std::size_t MaxAdapterNameLength = 260;
inline constexpr std::size_t MaxAdapterDescriptionLength = 132;

// One adapter as the system lists it.
struct TRawAdapterInfo {
    // The texts as stored in the record's fixed-size fields: they end at the
    // first NUL or at the field's capacity, whichever comes first.
    std::string AdapterName;
    std::string Description;
    std::uint32_t AddressLength = 0; // number of valid bytes in Address
    std::array<std::uint8_t, MaxAdapterAddressLength> Address{};
    std::uint32_t Index = 0; // interface index, the key of the interface row
    std::uint32_t Type = 0;  // standard interface type number (6 Ethernet, 24 loopback...)
    std::uint32_t DhcpEnabled = 0;
    TIpAddrChain IpAddressList;
    TIpAddrChain GatewayList;
    TIpAddrChain DhcpServer;
    std::uint32_t HaveWins = 0;
    TIpAddrChain PrimaryWinsServer;
    TIpAddrChain SecondaryWinsServer;
};

// The per-interface row: the fields the inventory reads.
struct TIfRow {
    std::uint32_t Index = 0;
    std::uint64_t Speed = 0;       // bits per second; 0 when unknown
    std::uint32_t Mtu = 0;         // bytes
    std::uint32_t AdminStatus = 0; // 1 up, 2 down, 3 testing
    // 1 up, 2 down, 3 testing, 4 unknown, 5 dormant, 6 not present,
    // 7 lower layer down
    std::uint32_t OperStatus = 0;
};

// A card's byte counters as the system keeps them: the bytes received and
// sent since it started counting. They may wrap, and start again from 0
// when the card is reset.
struct TIfCounters {
    std::uint64_t Received = 0;
    std::uint64_t Sent = 0;
};

// The operating system's adapter facts. Never shows a message: trouble is
// reported through the results.
class IAdapterSource {
public:
    virtual ~IAdapterSource() = default;
    // Lists the adapters in the order the system reports them. False when
    // the list is unavailable (no IP configuration service, a failed query);
    // Adapters is then left empty.
    virtual bool ListAdapters(std::vector<TRawAdapterInfo>& Adapters) = 0;
    // Fills Row with the interface of that index. False when the system
    // cannot deliver it; Row is then unspecified.
    virtual bool GetIfEntry(std::uint32_t Index, TIfRow& Row) = 0;
    // Fills Counters with the byte counters of the adapter named Name (as
    // ListAdapters names it). False when they cannot be read: the adapter
    // is gone, or the system keeps no counters (the default).
    virtual bool GetIfCounters(const std::string& Name, TIfCounters& Counters) {
        (void)Name;
        (void)Counters;
        return false;
    }
};

} // namespace zovorad
