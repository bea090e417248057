// The network adapter facts of a Linux system: interfaces and their IPv4
// addresses from getifaddrs, hardware facts, link speed and state from
// /sys/class/net, default gateways from the kernel's routing table and a
// description from the system's PCI and USB ID databases.
#pragma once

#include "speedsources/IpHlpAPI.h"

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace zovorad {

// Where the facts are read; the defaults are the system's own places.
struct TLinuxNetPaths {
    std::string SysClassNet = "/sys/class/net";
    std::string ProcNetRoute = "/proc/net/route";
    // The first readable file of each list is used.
    std::vector<std::string> PciIds = {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"};
    std::vector<std::string> UsbIds = {"/usr/share/misc/usb.ids", "/usr/share/hwdata/usb.ids",
                                       "/var/lib/usbutils/usb.ids"};
};

class TLinuxAdapterSource : public IAdapterSource {
public:
    explicit TLinuxAdapterSource(TLinuxNetPaths Paths = {});

    // Every interface the kernel knows, in its order, loopback included.
    bool ListAdapters(std::vector<TRawAdapterInfo>& Adapters) override;
    // Speed, MTU and status of the interface with that index.
    bool GetIfEntry(std::uint32_t Index, TIfRow& Row) override;
    // The byte counters under statistics/ in the interface's directory.
    bool GetIfCounters(const std::string& Name, TIfCounters& Counters) override;

private:
    TLinuxNetPaths FPaths;
};

// The steps of the source, each on its own so that it can be run against
// another tree than the live /sys.
namespace linuxnet {

// An address and its mask as dotted-decimal texts.
using TAddressPair = std::pair<std::string, std::string>;

// Standard interface type number of the interface whose /sys/class/net
// directory is InterfaceDir: Ethernet 6 (wireless 71 when the interface has
// wireless extensions or an 802.11 PHY), loopback 24, PPP 23, SLIP 28,
// token ring 9, FDDI 15, every other kind 1.
std::uint32_t InterfaceTypeCode(const std::string& InterfaceDir);

// A link speed in megabits per second as bits per second: 0 for an unknown
// (negative) speed and for one beyond 64 bits, which no kernel reports.
std::uint64_t LinkSpeedBits(long long Megabits);

// Operational status code of a kernel operstate text: up 1, down 2,
// testing 3, unknown 4, dormant 5, notpresent 6, lowerlayerdown 7.
std::uint32_t OperStatusCode(const std::string& OperState);

// Speed, MTU, administrative and operational status of an interface. False
// when the interface's MTU cannot be read (the interface is gone).
bool ReadInterfaceRow(const std::string& InterfaceDir, TIfRow& Row);

// The received and sent byte counters of the interface whose directory is
// InterfaceDir (statistics/rx_bytes and statistics/tx_bytes). False when
// either cannot be read: the interface is gone.
bool ReadByteCounters(const std::string& InterfaceDir, TIfCounters& Counters);

// The hardware address bytes (at most 8 are kept) into Info.
void ReadHardwareAddress(const std::string& InterfaceDir, TRawAdapterInfo& Info);

// Default gateways (destination and mask 0.0.0.0, route up, via a gateway)
// per interface name, in the table's order, from the text of
// /proc/net/route.
std::vector<std::pair<std::string, std::string>> ReadDefaultGateways(std::istream& Route);

// "Vendor Device" from a pci.ids or usb.ids text; "Vendor (device 1234)" when
// only the vendor is known; empty when the vendor is unknown.
std::string LookupIdsName(std::istream& Ids, std::uint16_t Vendor, std::uint16_t Device);

// Vendor and model of the PCI or USB device behind an interface; empty for a
// virtual interface or an unknown device.
std::string DeviceDescription(const std::string& InterfaceDir, const TLinuxNetPaths& Paths);

// The adapter record of one interface. Addresses are its IPv4 addresses and
// masks, Gateways its default gateways; DHCP and WINS facts, which Linux
// keeps in no one place, stay unset.
TRawAdapterInfo DescribeInterface(const std::string& Name, std::uint32_t Index,
                                  const std::vector<TAddressPair>& Addresses,
                                  const std::vector<std::string>& Gateways,
                                  const TLinuxNetPaths& Paths);

} // namespace linuxnet

} // namespace zovorad
