/*
 * Builds a list of network cards from the sysfs tree and the text ID databases, and reads their
 * byte counters. ListCards gathers names and indices, sorts them and has DescribeInterface fill
 * each card, which climbs from the interface's device link to a PCI or USB directory and looks up
 * the IDs found there. Files that cannot be read or parsed turn into false, an empty string or an
 * empty optional on the way up. Nothing is cached: the source holds only its paths, and every call
 * reads the files again.
 */
#include "platform/linux/LinuxNetworkCards.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

namespace zovorad {

namespace fs = std::filesystem;

namespace linuxnet {

namespace {

// True with an empty Line when the first line is blank, so callers that need text also test for
// emptiness. An empty file fails in getline.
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

// Value changes only on success. With Base 16, strtoll takes digits with or without a leading
// "0x".
bool ReadInteger(const std::string& Path, long long& Value, int Base = 10) {
    std::string Line;
    if (!ReadLine(Path, Line) || Line.empty()) {
        return false;
    }
    // strtoll sets errno on overflow but does not clear it, so a value left by an earlier call
    // would look like a failure here.
    errno = 0;
    char* End = nullptr;
    const long long Read = std::strtoll(Line.c_str(), &End, Base);
    // The whole line must be the number: "12ab" stops at 'a' and is refused, as is a line without
    // digits.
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
    // Fills from the right and keeps leading zeros: 0x00f4 gives '4', 'f', '0', '0', thus "00f4".
    for (int I = 3; I >= 0; --I) {
        Text[static_cast<std::size_t>(I)] = Digits[Id & 0xF];
        Id = static_cast<std::uint16_t>(Id >> 4);
    }
    return Text;
}

std::string LookupInFirstReadable(const std::vector<std::string>& Files, std::uint16_t Vendor,
                                  std::uint16_t Device) {
    // The first file that opens decides alone. When it does not know the IDs, the later files are
    // not asked.
    for (const std::string& Path : Files) {
        std::ifstream Ids(Path);
        if (Ids) {
            return LookupIdsName(Ids, Vendor, Device);
        }
    }
    return {};
}

bool ReadIdFile(const fs::path& Path, std::uint16_t& Id) {
    long long Value = 0;
    // The range is tested before narrowing; 0x12345 would otherwise be cut to 0x2345 and name
    // another device.
    if (!ReadInteger(Path.string(), Value, 16) || Value < 0 || Value > 0xFFFF) {
        return false;
    }
    Id = static_cast<std::uint16_t>(Value);
    return true;
}

std::string Subsystem(const fs::path& DeviceDir) {
    std::error_code Error;
    // Only the last part of the link's text counts: a target ending in "/bus/pci" gives "pci". A
    // missing link gives an empty string, which ends the climb in DeviceDescription.
    const fs::path Target = fs::read_symlink(DeviceDir / "subsystem", Error);
    return Error ? std::string() : Target.filename().string();
}

} // namespace

std::optional<std::uint64_t> LinkSpeedBits(long long Megabits) {
    constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
    // The sign is tested first, because -1 cast to unsigned would be huge. Dividing the limit
    // instead of multiplying the speed keeps the test itself from overflowing. A speed of 1000
    // yields 1000000000.
    if (Megabits <= 0 || static_cast<std::uint64_t>(Megabits) > Max / 1000000) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(Megabits) * 1000000;
}

std::optional<TCardCounters> ReadByteCounters(const std::string& InterfaceDir) {
    // The kernel prints the counters as unsigned 64-bit decimals.
    const auto Read = [&](const char* File, std::uint64_t& Value) {
        std::string Line;
        // strtoull would accept a minus sign and wrap "-1" to the largest value, so anything but
        // digits is refused beforehand. Only overflow is left for errno to report.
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
    TCardCounters Counters;
    // Both counters or none: a card never gets one real value beside a zero that was not read.
    if (!Read("rx_bytes", Counters.Received) || !Read("tx_bytes", Counters.Sent)) {
        return std::nullopt;
    }
    return Counters;
}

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
            // The blank after the fourth digit keeps a longer word that starts with hex digits
            // from passing as an ID.
            if (ReadId(Line, 0, Id) && Line.size() > 4 && (Line[4] == ' ' || Line[4] == '\t') &&
                Id == Vendor) {
                VendorName = IdsLineName(Line, 4);
                InVendor = true;
            }
            continue;
        }
        // Reached only by lines that are neither empty nor comments, so those may stand between a
        // vendor's devices without ending its block.
        if (Line[0] != '\t') {
            break;
        }
        if (Line.size() > 1 && Line[1] == '\t') {
            continue;
        }
        std::uint16_t Id = 0;
        if (ReadId(Line, 1, Id) && Id == Device) {
            return VendorName + " " + IdsLineName(Line, 5);
        }
    }
    if (!InVendor) {
        return {};
    }
    return VendorName + " (device " + HexId(Device) + ")";
}

std::string DeviceDescription(const std::string& InterfaceDir, const TLinuxNetPaths& Paths) {
    std::error_code Error;
    // The link is resolved first so that parent_path climbs the real device tree, not the folders
    // of the network class.
    fs::path Dir = fs::canonical(InterfaceDir + "/device", Error);
    if (Error) {
        return {}; // a virtual interface: no device behind it
    }
    // The bus device may sit a few levels up: a virtio device hangs under its
    // PCI function, a USB interface under its USB device.
    for (int Level = 0; Level < 4 && !Dir.empty(); ++Level) {
        // A virtio card typically shows "virtio" at the first level and "pci" at the next. A USB
        // interface has kind "usb" but no idVendor, so the climb goes on to the device that has
        // one.
        const std::string Kind = Subsystem(Dir);
        std::uint16_t Vendor = 0;
        std::uint16_t Device = 0;
        if (Kind == "pci") {
            if (ReadIdFile(Dir / "vendor", Vendor) && ReadIdFile(Dir / "device", Device)) {
                return LookupInFirstReadable(Paths.PciIds, Vendor, Device);
            }
            // The climb stops at the first PCI directory even when its IDs are unreadable; going
            // on could describe a bridge above the card.
            return {};
        }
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

TNetworkCard DescribeInterface(const std::string& Name, const TLinuxNetPaths& Paths) {
    const std::string Dir = Paths.SysClassNet + "/" + Name;
    TNetworkCard Card;
    Card.Name = Name;
    Card.Description = DeviceDescription(Dir, Paths);
    // Reading the speed fails (EINVAL) for links without one: loopback,
    // virtual and disconnected interfaces.
    long long Megabits = 0;
    // A speed of -1 parses as a number and is turned into an empty speed by LinkSpeedBits.
    if (ReadInteger(Dir + "/speed", Megabits)) {
        Card.LinkSpeed = LinkSpeedBits(Megabits);
    }
    return Card;
}

} // namespace linuxnet

TLinuxNetworkCardSource::TLinuxNetworkCardSource(TLinuxNetPaths Paths) : FPaths(std::move(Paths)) {}

std::vector<TNetworkCard> TLinuxNetworkCardSource::ListCards() {
    // The kernel's order is that of the interface indices; an interface
    // whose index cannot be read is gone.
    std::vector<std::pair<long long, std::string>> Interfaces;
    std::error_code Error;
    // With the error code, a missing directory gives an empty list instead of an exception, and an
    // error midway ends the loop with the entries gathered so far.
    for (fs::directory_iterator Entry(FPaths.SysClassNet, Error), End; !Error && Entry != End;
         Entry.increment(Error)) {
        const std::string Name = Entry->path().filename().string();
        long long Index = 0;
        if (linuxnet::ReadInteger(FPaths.SysClassNet + "/" + Name + "/ifindex", Index)) {
            Interfaces.emplace_back(Index, Name);
        }
    }
    // Pairs compare by index first and as numbers, so index 10 comes after 2.
    std::sort(Interfaces.begin(), Interfaces.end());
    std::vector<TNetworkCard> Cards;
    for (const auto& [Index, Name] : Interfaces) {
        Cards.push_back(linuxnet::DescribeInterface(Name, FPaths));
    }
    return Cards;
}

std::optional<TCardCounters> TLinuxNetworkCardSource::ReadCounters(const std::string& Name) {
    // A name is one directory entry, never a way into another directory.
    if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != std::string::npos) {
        return std::nullopt;
    }
    return linuxnet::ReadByteCounters(FPaths.SysClassNet + "/" + Name);
}

} // namespace zovorad
