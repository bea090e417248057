// The network cards of a Linux system, from /sys/class/net: every interface
// with its link speed and byte counters, and a description of the device
// behind it from the system's PCI and USB ID databases.
#pragma once

#include "speedsources/NetworkCards.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace zovorad {

// Where the facts are read; the defaults are the system's own places.
struct TLinuxNetPaths {
    std::string SysClassNet = "/sys/class/net";
    // The first readable file of each list is used.
    std::vector<std::string> PciIds = {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"};
    std::vector<std::string> UsbIds = {"/usr/share/misc/usb.ids", "/usr/share/hwdata/usb.ids",
                                       "/var/lib/usbutils/usb.ids"};
};

class TLinuxNetworkCardSource : public INetworkCardSource {
public:
    explicit TLinuxNetworkCardSource(TLinuxNetPaths Paths = {});

    // Every interface the kernel knows, loopback included, in the order of
    // their interface indices.
    std::vector<TNetworkCard> ListCards() override;
    // The byte counters under statistics/ in the interface's directory.
    std::optional<TCardCounters> ReadCounters(const std::string& Name) override;

private:
    TLinuxNetPaths FPaths;
};

// The steps of the source, each on its own so that it can be run against
// another tree than the live /sys.
namespace linuxnet {

// A link speed in megabits per second as bits per second: empty for an
// unknown (negative) speed, for 0 and for one beyond 64 bits, which no
// kernel reports.
std::optional<std::uint64_t> LinkSpeedBits(long long Megabits);

// The received and sent byte counters of the interface whose directory is
// InterfaceDir (statistics/rx_bytes and statistics/tx_bytes); empty when
// either cannot be read: the interface is gone.
std::optional<TCardCounters> ReadByteCounters(const std::string& InterfaceDir);

// "Vendor Device" from a pci.ids or usb.ids text; "Vendor (device 1234)" when
// only the vendor is known; empty when the vendor is unknown.
std::string LookupIdsName(std::istream& Ids, std::uint16_t Vendor, std::uint16_t Device);

// Vendor and model of the PCI or USB device behind an interface; empty for a
// virtual interface or an unknown device.
std::string DeviceDescription(const std::string& InterfaceDir, const TLinuxNetPaths& Paths);

// The card of the interface Name under Paths.SysClassNet; its description
// is empty when no device is known behind it.
TNetworkCard DescribeInterface(const std::string& Name, const TLinuxNetPaths& Paths);

} // namespace linuxnet

} // namespace zovorad
