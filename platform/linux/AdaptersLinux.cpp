/*
 * Builds the list of network adapters on Linux from getifaddrs, sysfs, the kernel's route table
 * and the PCI and USB ID databases. ListAdapters first collects names and IPv4 addresses, then
 * reads the default gateways once, and hands each interface its share through DescribeInterface,
 * which fills one record from the interface's directory. The status row and the byte counters are
 * read separately, afresh at each call. Many unreadable files just give a neutral value, such as
 * type other or speed 0, while an unreadable MTU or counter fails its call.
 */
#include "platform/linux/AdaptersLinux.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ifaddrs.h>
#include <limits>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>

namespace zovorad {

namespace fs = std::filesystem;

namespace linuxnet {

namespace {

// Kernel hardware types (ARPHRD_*) and flags that the inventory tells apart.
constexpr long ArpEther = 1;
constexpr long ArpSlip = 256;
constexpr long ArpCSlip6 = 259; // the SLIP variants run from 256 to 259
constexpr long ArpPpp = 512;
constexpr long ArpLoopback = 772;
constexpr long ArpFddi = 774;
constexpr long ArpTokenRing = 800;
constexpr long ArpIeee80211 = 801;
constexpr long ArpIeee80211Radiotap = 803; // 801 to 803 are raw 802.11 devices

// The type codes that the adapter records carry; InterfaceTypeCode maps the kernel's hardware
// types above to them.
constexpr std::uint32_t TypeOther = 1;
constexpr std::uint32_t TypeEthernet = 6;
constexpr std::uint32_t TypeTokenRing = 9;
constexpr std::uint32_t TypeFddi = 15;
constexpr std::uint32_t TypePpp = 23;
constexpr std::uint32_t TypeLoopback = 24;
constexpr std::uint32_t TypeSlip = 28;
constexpr std::uint32_t TypeWireless = 71;

constexpr std::uint32_t AdminUp = 1;
constexpr std::uint32_t AdminDown = 2;
// The same code as "unknown" in OperStatusCode, used when the state is unreadable or not listed
// there.
constexpr std::uint32_t OperUnknown = 4;

constexpr unsigned long RouteUp = 0x1;      // RTF_UP
constexpr unsigned long RouteGateway = 0x2; // RTF_GATEWAY

const char* const NoAddress = "0.0.0.0";
const char* const HostMask = "255.255.255.255";

// Fails when the file cannot be opened or yields no line. A line of blanks succeeds with an empty
// Line, so callers that need text check for that themselves.
bool ReadLine(const std::string& Path, std::string& Line) {
    std::ifstream File(Path);
    if (!File || !std::getline(File, Line)) {
        return false;
    }
    while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r' || Line.back() == ' ')) {
        Line.pop_back();
    }
    return true;
}

// Takes the line only if all of it is one number: "1500" is read, "1500x" is refused. Value is
// left alone on failure, so a caller's default survives. Base 16 accepts digits with or without a
// leading "0x".
bool ReadInteger(const std::string& Path, long long& Value, int Base = 10) {
    std::string Line;
    if (!ReadLine(Path, Line) || Line.empty()) {
        return false;
    }
    errno = 0;
    char* End = nullptr;
    const long long Read = std::strtoll(Line.c_str(), &End, Base);
    // These are, in turn, no digits at all, something left over after them, and a number out of
    // range.
    if (End == Line.c_str() || *End != '\0' || errno != 0) {
        return false;
    }
    Value = Read;
    return true;
}

bool IsHexDigit(char C) {
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// Four hexadecimal digits at the start of Text, as in the ID databases.
bool ReadId(const std::string& Text, std::size_t At, std::uint16_t& Id) {
    if (Text.size() < At + 4) {
        return false;
    }
    // strtoul would skip blanks and accept a sign, so each character is checked first; four
    // hexadecimal digits then fit 16 bits.
    for (std::size_t I = At; I < At + 4; ++I) {
        if (!IsHexDigit(Text[I])) {
            return false;
        }
    }
    Id = static_cast<std::uint16_t>(std::strtoul(Text.substr(At, 4).c_str(), nullptr, 16));
    return true;
}

// The name after the ID and its blanks on an ID database line.
std::string IdsLineName(const std::string& Line, std::size_t IdEnd) {
    // For "1af4  Red Hat, Inc." IdEnd is 4 and the name starts at 6. A device line has a tab in
    // front, so its IdEnd is 5.
    std::size_t First = Line.find_first_not_of(" \t", IdEnd);
    if (First == std::string::npos) {
        return {};
    }
    std::size_t Last = Line.find_last_not_of(" \t\r");
    return Line.substr(First, Last - First + 1);
}

std::string HexId(std::uint16_t Id) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Text(4, '0');
    // Fills the digits from the right, four bits at a time, so leading zeros stay: 0x1a gives
    // "001a".
    for (int I = 3; I >= 0; --I) {
        Text[static_cast<std::size_t>(I)] = Digits[Id & 0xF];
        Id = static_cast<std::uint16_t>(Id >> 4);
    }
    return Text;
}

std::string LookupInFirstReadable(const std::vector<std::string>& Files, std::uint16_t Vendor,
                                  std::uint16_t Device) {
    for (const std::string& Path : Files) {
        std::ifstream Ids(Path);
        // The first file that opens decides. An ID it does not know is not looked up in the later
        // files.
        if (Ids) {
            return LookupIdsName(Ids, Vendor, Device);
        }
    }
    return {};
}

bool ReadIdFile(const fs::path& Path, std::uint16_t& Id) {
    long long Value = 0;
    // PCI files write the ID with "0x" and USB files without; base 16 reads both. Values beyond 16
    // bits are refused rather than cut off.
    if (!ReadInteger(Path.string(), Value, 16) || Value < 0 || Value > 0xFFFF) {
        return false;
    }
    Id = static_cast<std::uint16_t>(Value);
    return true;
}

std::string Subsystem(const fs::path& DeviceDir) {
    std::error_code Error;
    // The link's last part is the name of the bus, so a target ending in "bus/pci" gives "pci". A
    // missing link gives an empty text, which ends the search in DeviceDescription.
    const fs::path Target = fs::read_symlink(DeviceDir / "subsystem", Error);
    return Error ? std::string() : Target.filename().string();
}

std::string AddressText(const sockaddr* Address) {
    // The netmask of an entry may be null, and it then shows as the all-zero address.
    if (Address == nullptr || Address->sa_family != AF_INET) {
        return NoAddress;
    }
    char Text[INET_ADDRSTRLEN] = {};
    const auto* In = reinterpret_cast<const sockaddr_in*>(Address);
    if (inet_ntop(AF_INET, &In->sin_addr, Text, sizeof Text) == nullptr) {
        return NoAddress;
    }
    return Text;
}

// A chain of address pairs linked in order; one pair of Empty texts when
// there is none (the embedded element of the system's record).
TIpAddrChain MakeChain(const std::vector<TAddressPair>& Pairs, const std::string& Empty) {
    TIpAddrChain Chain;
    for (const TAddressPair& Pair : Pairs) {
        // The size before the push is the index of the new pair, so the previous one is linked to
        // it here: the second pair is node 1 and node 0 gets Next = 1. Links are indexes, not
        // pointers, so they hold when the vector reallocates or is copied.
        if (!Chain.Nodes.empty()) {
            Chain.Nodes.back().Next = static_cast<int>(Chain.Nodes.size());
        }
        Chain.Nodes.push_back({Pair.first, Pair.second, TIpAddrString::NoLink});
    }
    if (Chain.Nodes.empty()) {
        Chain.Nodes.push_back({Empty, Empty, TIpAddrString::NoLink});
    }
    return Chain;
}

} // namespace

std::uint32_t InterfaceTypeCode(const std::string& InterfaceDir) {
    long long Type = 0;
    if (!ReadInteger(InterfaceDir + "/type", Type)) {
        return TypeOther;
    }
    // Wireless interfaces commonly report the Ethernet type as well; only the extra entries in
    // their directory tell them apart. With the error code passed, a failed check counts as absent
    // instead of throwing.
    if (Type == ArpEther) {
        std::error_code Error;
        if (fs::exists(InterfaceDir + "/wireless", Error) ||
            fs::exists(InterfaceDir + "/phy80211", Error)) {
            return TypeWireless;
        }
        return TypeEthernet;
    }
    if (Type >= ArpSlip && Type <= ArpCSlip6) {
        return TypeSlip;
    }
    if (Type >= ArpIeee80211 && Type <= ArpIeee80211Radiotap) {
        return TypeWireless;
    }
    switch (Type) {
    case ArpPpp:
        return TypePpp;
    case ArpLoopback:
        return TypeLoopback;
    case ArpFddi:
        return TypeFddi;
    case ArpTokenRing:
        return TypeTokenRing;
    default:
        return TypeOther;
    }
}

std::uint64_t LinkSpeedBits(long long Megabits) {
    constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
    // The kernel may give -1 for an unknown speed, which becomes 0. The limit is tested by
    // division because the product itself could overflow; 1000 megabits give 1000000000.
    if (Megabits <= 0 || static_cast<std::uint64_t>(Megabits) > Max / 1000000) {
        return 0;
    }
    return static_cast<std::uint64_t>(Megabits) * 1000000;
}

std::uint32_t OperStatusCode(const std::string& OperState) {
    static const std::pair<const char*, std::uint32_t> Codes[] = {
        {"up", 1},      {"down", 2},       {"testing", 3},        {"unknown", 4},
        {"dormant", 5}, {"notpresent", 6}, {"lowerlayerdown", 7},
    };
    for (const auto& [Text, Code] : Codes) {
        if (OperState == Text) {
            return Code;
        }
    }
    return OperUnknown;
}

bool ReadInterfaceRow(const std::string& InterfaceDir, TIfRow& Row) {
    long long Mtu = 0;
    // The MTU is the one value the row cannot do without. It is read first, so a failure leaves
    // this function without having changed Row.
    if (!ReadInteger(InterfaceDir + "/mtu", Mtu) || Mtu < 0 ||
        Mtu > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    Row.Mtu = static_cast<std::uint32_t>(Mtu);

    // Reading the speed fails (EINVAL) for links without one: loopback,
    // virtual and disconnected interfaces.
    long long Megabits = 0;
    Row.Speed = ReadInteger(InterfaceDir + "/speed", Megabits) ? LinkSpeedBits(Megabits) : 0;

    std::string State;
    Row.OperStatus =
        ReadLine(InterfaceDir + "/operstate", State) ? OperStatusCode(State) : OperUnknown;

    long long Flags = 0;
    // The file holds a hexadecimal number such as 0x1003, whose lowest bit is IFF_UP, so that
    // interface is up. Unreadable flags count as down.
    Row.AdminStatus =
        ReadInteger(InterfaceDir + "/flags", Flags, 16) && (Flags & IFF_UP) ? AdminUp : AdminDown;
    return true;
}

bool ReadByteCounters(const std::string& InterfaceDir, TIfCounters& Counters) {
    // The kernel prints the counters as unsigned 64-bit decimals.
    const auto Read = [&](const char* File, std::uint64_t& Value) {
        std::string Line;
        // ReadInteger is signed and would refuse the upper half of the range, hence the separate
        // reading. The digit check matters because strtoull accepts "-1" and wraps it to a huge
        // count.
        if (!ReadLine(InterfaceDir + "/statistics/" + File, Line) || Line.empty() ||
            Line.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        errno = 0;
        const unsigned long long Read = std::strtoull(Line.c_str(), nullptr, 10);
        if (errno != 0) {
            return false;
        }
        Value = Read;
        return true;
    };
    // Received may already be changed when reading Sent fails, so Counters is to be used only
    // after true.
    return Read("rx_bytes", Counters.Received) && Read("tx_bytes", Counters.Sent);
}

void ReadHardwareAddress(const std::string& InterfaceDir, TRawAdapterInfo& Info) {
    // Cleared first, so a record used before does not keep its old address when the file is
    // unreadable.
    Info.AddressLength = 0;
    Info.Address.fill(0);
    std::string Line;
    if (!ReadLine(InterfaceDir + "/address", Line)) {
        return;
    }
    // "aa:bb:cc:dd:ee:ff". The record keeps at most 8 bytes, so longer
    // addresses (InfiniBand, some tunnels) show their first 8.
    std::size_t At = 0;
    std::uint32_t Count = 0;
    // Stops at the first place without two hexadecimal digits. "aa:bb" moves At from 0 to 3 to 5
    // and gives two bytes.
    while (At + 2 <= Line.size() && IsHexDigit(Line[At]) && IsHexDigit(Line[At + 1])) {
        if (Count < MaxAdapterAddressLength) {
            Info.Address[Count] =
                static_cast<std::uint8_t>(std::strtoul(Line.substr(At, 2).c_str(), nullptr, 16));
            ++Count;
        }
        // At moves on even when the record is full; otherwise an address of more than 8 bytes
        // would never end the loop.
        At += 2;
        if (At < Line.size() && Line[At] == ':') {
            ++At;
        }
    }
    Info.AddressLength = Count;
}

std::vector<std::pair<std::string, std::string>> ReadDefaultGateways(std::istream& Route) {
    std::vector<std::pair<std::string, std::string>> Gateways;
    std::string Line;
    std::getline(Route, Line); // column titles
    while (std::getline(Route, Line)) {
        std::istringstream Columns(Line);
        std::string Name, Destination, Gateway, Flags, RefCount, Use, Metric, Mask;
        // The mask is the eighth column, so all eight must be present; shorter lines are skipped
        // and further columns ignored.
        if (!(Columns >> Name >> Destination >> Gateway >> Flags >> RefCount >> Use >> Metric >>
              Mask)) {
            continue;
        }
        const unsigned long FlagBits = std::strtoul(Flags.c_str(), nullptr, 16);
        // A default route has destination and mask zero. Flags are hexadecimal: 0003 is up with a
        // gateway and is kept, 0001 is a route straight to the link and is skipped.
        if (std::strtoul(Destination.c_str(), nullptr, 16) != 0 ||
            std::strtoul(Mask.c_str(), nullptr, 16) != 0 || (FlagBits & RouteUp) == 0 ||
            (FlagBits & RouteGateway) == 0) {
            continue;
        }
        // The kernel prints the address as a host-order number of its
        // network-order bytes.
        in_addr Address{};
        // The number goes in without a byte swap: stored on the same machine, it has its
        // network-order bytes again, and htonl would reverse the address on a little-endian one.
        Address.s_addr = static_cast<in_addr_t>(std::strtoul(Gateway.c_str(), nullptr, 16));
        char Text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &Address, Text, sizeof Text) == nullptr) {
            continue;
        }
        std::pair<std::string, std::string> Entry{Name, Text};
        // Several default routes through one gateway, differing in metric for instance, count
        // once; the order of the table is kept.
        if (std::find(Gateways.begin(), Gateways.end(), Entry) == Gateways.end()) {
            Gateways.push_back(std::move(Entry));
        }
    }
    return Gateways;
}

// Gives vendor and device name when both are known, the vendor with the device's number when only
// the vendor is, and an empty text when the vendor is not listed.
std::string LookupIdsName(std::istream& Ids, std::uint16_t Vendor, std::uint16_t Device) {
    // Vendor lines: "1af4  Red Hat, Inc."; their devices follow, indented by
    // one tab: "\t1041  Virtio 1.0 network device". Deeper lines (two tabs)
    // are subsystems; a line without indent ends the vendor.
    std::string Line;
    std::string VendorName;
    bool InVendor = false;
    while (std::getline(Ids, Line)) {
        if (Line.empty() || Line[0] == '#') {
            continue;
        }
        if (!InVendor) {
            std::uint16_t Id = 0;
            // Device lines of other vendors start with a tab and so fail ReadId at 0. The blank
            // after the fourth digit keeps a longer word of hexadecimal letters from passing as an
            // ID.
            if (ReadId(Line, 0, Id) && Line.size() > 4 && (Line[4] == ' ' || Line[4] == '\t') &&
                Id == Vendor) {
                VendorName = IdsLineName(Line, 4);
                InVendor = true;
            }
            continue;
        }
        if (Line[0] != '\t') {
            break;
        }
        if (Line.size() > 1 && Line[1] == '\t') {
            continue;
        }
        std::uint16_t Id = 0;
        // The ID stands behind the tab, at 1 to 4, and the name is looked for from 5.
        if (ReadId(Line, 1, Id) && Id == Device) {
            return VendorName + " " + IdsLineName(Line, 5);
        }
    }
    if (!InVendor) {
        return {};
    }
    // For a vendor named "Red Hat, Inc." and device 0x1041 this reads "Red Hat, Inc. (device
    // 1041)".
    return VendorName + " (device " + HexId(Device) + ")";
}

std::string DeviceDescription(const std::string& InterfaceDir, const TLinuxNetPaths& Paths) {
    std::error_code Error;
    // The links have to be resolved: the climb below uses parent_path, which must walk the real
    // device tree and not the path below the class directory.
    fs::path Dir = fs::canonical(InterfaceDir + "/device", Error);
    if (Error) {
        return {}; // a virtual interface: no device behind it
    }
    // The bus device may sit a few levels up: a virtio device hangs under its
    // PCI function, a USB interface under its USB device.
    for (int Level = 0; Level < 4 && !Dir.empty(); ++Level) {
        const std::string Kind = Subsystem(Dir);
        std::uint16_t Vendor = 0;
        std::uint16_t Device = 0;
        if (Kind == "pci") {
            // An unreadable ID ends the search here. Climbing on would reach the bridge above and
            // name the wrong device.
            if (ReadIdFile(Dir / "vendor", Vendor) && ReadIdFile(Dir / "device", Device)) {
                return LookupInFirstReadable(Paths.PciIds, Vendor, Device);
            }
            return {};
        }
        // A USB interface has no idVendor of its own, so it falls through to the climb until the
        // USB device that has one is reached.
        if (Kind == "usb" && fs::exists(Dir / "idVendor", Error)) {
            if (ReadIdFile(Dir / "idVendor", Vendor) && ReadIdFile(Dir / "idProduct", Device)) {
                return LookupInFirstReadable(Paths.UsbIds, Vendor, Device);
            }
            return {};
        }
        if (Kind != "usb" && Kind != "virtio") {
            return {};
        }
        Dir = Dir.parent_path();
    }
    return {};
}

TRawAdapterInfo DescribeInterface(const std::string& Name, std::uint32_t Index,
                                  const std::vector<TAddressPair>& Addresses,
                                  const std::vector<std::string>& Gateways,
                                  const TLinuxNetPaths& Paths) {
    const std::string Dir = Paths.SysClassNet + "/" + Name;
    TRawAdapterInfo Info;
    Info.AdapterName = Name;
    Info.Description = DeviceDescription(Dir, Paths);
    // Virtual interfaces and devices missing from the databases are described by their own name,
    // so the description is not left empty for them.
    if (Info.Description.empty()) {
        Info.Description = Name;
    }
    Info.Index = Index;
    Info.Type = InterfaceTypeCode(Dir);
    ReadHardwareAddress(Dir, Info);

    // Without an address or a gateway the list holds the all-zero address.
    // DHCP and WINS servers are not known here: their lists hold one empty
    // entry, and the flags stay 0.
    Info.IpAddressList = MakeChain(Addresses, NoAddress);
    std::vector<TAddressPair> GatewayPairs;
    for (const std::string& Gateway : Gateways) {
        GatewayPairs.emplace_back(Gateway, HostMask);
    }
    Info.GatewayList = MakeChain(GatewayPairs, NoAddress);
    Info.DhcpServer = MakeChain({}, "");
    Info.PrimaryWinsServer = MakeChain({}, "");
    Info.SecondaryWinsServer = MakeChain({}, "");
    return Info;
}

} // namespace linuxnet

TLinuxAdapterSource::TLinuxAdapterSource(TLinuxNetPaths Paths) : FPaths(std::move(Paths)) {}

bool TLinuxAdapterSource::ListAdapters(std::vector<TRawAdapterInfo>& Adapters) {
    Adapters.clear();
    ifaddrs* First = nullptr;
    if (getifaddrs(&First) != 0) {
        return false;
    }
    // Frees the list on every way out, exceptions included. The entries point into it, so it has
    // to outlive both passes below.
    std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> Guard(First, freeifaddrs);

    // Every interface has a link-level entry, in the kernel's order; the
    // IPv4 entries follow and are named by their address label, which for
    // an alias address is "eth0:1".
    std::vector<std::string> Names;
    std::vector<std::vector<linuxnet::TAddressPair>> Addresses;
    // Gives Names.size() for a name that is not there; the calls below test for exactly that.
    const auto IndexOf = [&Names](const std::string& Name) -> std::size_t {
        return static_cast<std::size_t>(std::find(Names.begin(), Names.end(), Name) -
                                        Names.begin());
    };
    // Names and Addresses grow together here, so one index serves both.
    const auto Add = [&](const std::string& Name) {
        Names.push_back(Name);
        Addresses.emplace_back();
        return Names.size() - 1;
    };
    for (const ifaddrs* Entry = First; Entry != nullptr; Entry = Entry->ifa_next) {
        if (Entry->ifa_addr != nullptr && Entry->ifa_addr->sa_family == AF_PACKET &&
            IndexOf(Entry->ifa_name) == Names.size()) {
            Add(Entry->ifa_name);
        }
    }
    for (const ifaddrs* Entry = First; Entry != nullptr; Entry = Entry->ifa_next) {
        if (Entry->ifa_addr == nullptr || Entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        std::string Name = Entry->ifa_name;
        std::size_t At = IndexOf(Name);
        // "eth0:1" is no interface of its own, so its address goes to "eth0". A label whose
        // interface is not listed either becomes an entry under its full name.
        if (At == Names.size()) {
            const std::size_t Colon = Name.find(':');
            if (Colon != std::string::npos) {
                At = IndexOf(Name.substr(0, Colon));
            }
            if (At == Names.size()) {
                At = Add(Name);
            }
        }
        Addresses[At].emplace_back(linuxnet::AddressText(Entry->ifa_addr),
                                   linuxnet::AddressText(Entry->ifa_netmask));
    }

    std::vector<std::pair<std::string, std::string>> Gateways;
    // Without a readable route table the adapters are still listed, only with no gateways.
    if (std::ifstream Route(FPaths.ProcNetRoute); Route) {
        Gateways = linuxnet::ReadDefaultGateways(Route);
    }

    for (std::size_t I = 0; I < Names.size(); ++I) {
        std::vector<std::string> Own;
        for (const auto& [Interface, Gateway] : Gateways) {
            if (Interface == Names[I]) {
                Own.push_back(Gateway);
            }
        }
        // The index is 0 if the interface has vanished since the list was taken; GetIfEntry
        // refuses that index.
        Adapters.push_back(linuxnet::DescribeInterface(Names[I], if_nametoindex(Names[I].c_str()),
                                                       Addresses[I], Own, FPaths));
    }
    return true;
}

bool TLinuxAdapterSource::GetIfCounters(const std::string& Name, TIfCounters& Counters) {
    // A name is one directory entry, never a way into another directory.
    if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != std::string::npos) {
        return false;
    }
    return linuxnet::ReadByteCounters(FPaths.SysClassNet + "/" + Name, Counters);
}

bool TLinuxAdapterSource::GetIfEntry(std::uint32_t Index, TIfRow& Row) {
    char Name[IF_NAMESIZE] = {};
    // Interface indexes start at 1, and an index whose interface is gone has no name to find its
    // directory by.
    if (Index == 0 || if_indextoname(Index, Name) == nullptr) {
        return false;
    }
    // Set before the files are read, so Row.Index is changed even when the call then fails.
    Row.Index = Index;
    return linuxnet::ReadInterfaceRow(FPaths.SysClassNet + "/" + Name, Row);
}

} // namespace zovorad
