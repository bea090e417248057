// The network adapter inventory: the machine's adapters with identity,
// hardware address, link speed and IPv4 configuration, as the operating
// system reports them. Read-only and silent: whatever the system cannot
// deliver leaves the inventory empty or a field at zero.
#pragma once

#include "speedsources/IpHlpAPI.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zovorad {

enum TAdapterType : std::uint8_t {
    atOther,
    atEthernet,
    atTokenRing,
    atFDDI,
    atPPP,
    atLoopback,
    atSlip,
    atWirelesss,
};

// The adapter type of a standard interface type number; atOther for every
// number without an enumerator of its own.
TAdapterType AdapterTypeOf(std::uint32_t InterfaceType);

using TStringList = std::vector<std::string>;

struct TAdapter {
    std::string Name;        // trimmed; the key of the inventory
    std::string Description; // trimmed; the text a user recognises
    std::string Address;     // hardware address, 00:1A:2B:3C:4D:5E; empty without bytes
    // Bits per second; 0 when unknown. 64 bits wide: links of 10 Gbit/s and
    // more do not fit 32.
    std::uint64_t Speed = 0;
    std::uint32_t MTU = 0;
    TAdapterType Type = atOther;
    std::uint32_t AdministrationStatus = 0;
    std::uint32_t OperationalStatus = 0;
    bool DHCPEnabled = false;
    bool HaveWINS = false;
    // Each address list and its mask list have the same length, at least 1
    // for a listed adapter.
    TStringList IPAddress;
    TStringList IPAddressMask;
    TStringList GatewayIPAddress;
    TStringList GatewayIPAddressMask;
    TStringList DHCPIPAddress;
    TStringList DHCPIPAddressMask;
    TStringList PrimaryWINSIPAddress;
    TStringList PrimaryWINSIPAddressMask;
    TStringList SecondaryWINSIPAddress;
    TStringList SecondaryWINSIPAddressMask;
};

// Removes every character up to and including the blank (codes 0 to 32)
// from both ends.
std::string TrimBlanks(const std::string& Text);

// The hardware address text: each of the first Length bytes (at most 8) as two
// upper-case hexadecimal digits, separated by ":".
std::string HardwareAddressText(const std::uint8_t* Bytes, std::uint32_t Length);

class TNetworkCards {
public:
    // Fills itself at once from Source, which must outlive the inventory.
    explicit TNetworkCards(IAdapterSource& Source);
    TNetworkCards(const TNetworkCards&) = delete;
    TNetworkCards& operator=(const TNetworkCards&) = delete;
    ~TNetworkCards();

    // Rebuilds the whole inventory from the operating system; a failure of
    // the system's list leaves it empty.
    void Refresh();

    std::uint16_t Count() const { return static_cast<std::uint16_t>(FAdapters.size()); }
    // A copy of the record at Index (0-based, in the system's order); the copy
    // owns its lists. std::out_of_range when Index is not below Count.
    TAdapter Adapters(std::uint16_t Index) const;
    // Index of the first adapter whose Name equals AName ignoring letter case;
    // -1 if none.
    int Find(const std::string& AName) const;

private:
    void ClearAdapters();

    IAdapterSource& FSource;
    // In the order the system reported them; not sorted, duplicate names kept.
    std::vector<TAdapter> FAdapters;
};

} // namespace zovorad
