/*
 * Tests the Linux adapter source twice over: against the running system's /sys/class/net, and
 * against directories and text samples that the tests make themselves. SysTreeTest writes
 * interfaces, devices and ID databases under Root and points Paths at them, and the linuxnet
 * functions then read rows, counters, hardware addresses and descriptions from there. A test first
 * builds an interface, then its device, then links the two with Attach, and only then asks for a
 * description. Routes and ID lookups need no tree and read from string streams. The record test
 * finally passes a result through TNetworkCards to see the values in their displayed form.
 */
#include "platform/linux/AdaptersLinux.h"

#include "speedsources/TCPIPInfo.h"

#include <algorithm>
#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace zovorad {
namespace {

namespace fs = std::filesystem;

// --- The live system ------------------------------------------------------------

std::string ReadFile(const std::string& Path) {
    // Only the first line is read, which is enough for one-value files. A file that cannot be
    // opened gives an empty text, on which the callers' std::stoul throws, so the test fails
    // rather than comparing with 0.
    std::ifstream File(Path);
    std::string Line;
    std::getline(File, Line);
    return Line;
}

TEST(LinuxAdapters, TheLiveInventoryListsLoopback) {
    TLinuxAdapterSource Source;
    TNetworkCards Cards(Source);

    const int Index = Cards.Find("lo");
    // This must stop the test on a negative index, because the cast below would turn it into a
    // large unsigned card number.
    ASSERT_GE(Index, 0) << "every Linux system has the loopback interface";
    const TAdapter Lo = Cards.Adapters(static_cast<std::uint16_t>(Index));
    EXPECT_EQ(Lo.MTU, std::stoul(ReadFile("/sys/class/net/lo/mtu")));
    EXPECT_EQ(Lo.Type, atLoopback);
    EXPECT_EQ(Lo.Speed, 0u) << "loopback has no link speed";
    EXPECT_FALSE(Lo.Description.empty());
    EXPECT_GE(Lo.IPAddress.size(), 1u);
    // Addresses and masks are parallel lists, in which entry N of one belongs to entry N of the
    // other. The same holds for the gateways below.
    EXPECT_EQ(Lo.IPAddress.size(), Lo.IPAddressMask.size());
    EXPECT_EQ(Lo.GatewayIPAddress.size(), Lo.GatewayIPAddressMask.size());
    EXPECT_EQ(Lo.DHCPIPAddress.size(), 1u);
    // The flags file holds hexadecimal text with a 0x prefix, which std::stoul accepts in base 16.
    // Bit 0 is the kernel's IFF_UP: 0x9 & 1 is 1, so such an interface counts as up and is
    // expected to report 1, otherwise 2.
    const bool Up = (std::stoul(ReadFile("/sys/class/net/lo/flags"), nullptr, 16) & 1) != 0;
    EXPECT_EQ(Lo.AdministrationStatus, Up ? 1u : 2u);
    if (Up) {
        // The address is expected only while the interface is up; a container or a bare system may
        // have lo without one.
        EXPECT_NE(std::find(Lo.IPAddress.begin(), Lo.IPAddress.end(), "127.0.0.1"),
                  Lo.IPAddress.end());
    }
}

TEST(LinuxAdapters, EveryInterfaceOfTheSystemIsListed) {
    TLinuxAdapterSource Source;
    TNetworkCards Cards(Source);
    for (const auto& Entry : fs::directory_iterator("/sys/class/net")) {
        // The check runs one way only: each directory entry must be found, while extra cards in
        // the inventory would not fail it.
        EXPECT_GE(Cards.Find(Entry.path().filename().string()), 0) << Entry.path();
    }
}

TEST(LinuxAdapters, AnUnknownInterfaceIndexHasNoRow) {
    TLinuxAdapterSource Source;
    TIfRow Row;
    // Linux numbers its interfaces from 1, so 0 belongs to none. The second index is simply far
    // above those a system hands out.
    EXPECT_FALSE(Source.GetIfEntry(0, Row));
    EXPECT_FALSE(Source.GetIfEntry(0x7FFFFFF0, Row));
}

// Traffic on the loopback interface shows in its counters.
TEST(LinuxAdapters, LoopbackCountersGrowWithItsTraffic) {
    TLinuxAdapterSource Source;
    TIfCounters Before;
    ASSERT_TRUE(Source.GetIfCounters("lo", Before));
    // A datagram to a loopback port: sent and received by lo.
    const int Socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(Socket, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Nobody needs to listen on this port. Loopback counts the datagram as it passes, before the
    // lack of a receiver matters.
    Address.sin_port = htons(9); // discard
    // Ten datagrams of 1000 bytes give the 10000 expected below. Headers and the traffic of other
    // programs only add to that, so the checks are lower bounds and not equalities.
    const std::string Payload(1000, 'x');
    for (int I = 0; I < 10; ++I) {
        ::sendto(Socket, Payload.data(), Payload.size(), 0,
                 reinterpret_cast<const sockaddr*>(&Address), sizeof Address);
    }
    ::close(Socket);
    TIfCounters After;
    ASSERT_TRUE(Source.GetIfCounters("lo", After));
    EXPECT_GE(After.Sent - Before.Sent, 10000u);
    EXPECT_GE(After.Received - Before.Received, 10000u);
}

TEST(LinuxAdapters, CountersOfNoInterfaceAreNotRead) {
    TLinuxAdapterSource Source;
    TIfCounters Counters;
    // Joined to the directory path, "../net/lo" and "lo/" would lead to the real loopback files
    // and be readable. They must be refused as names, not merely fail to open.
    for (const char* Name : {"", ".", "..", "../net/lo", "lo/", "zovorad-no-such-card"}) {
        SCOPED_TRACE(Name);
        EXPECT_FALSE(Source.GetIfCounters(Name, Counters));
    }
}

// --- A recorded /sys tree ----------------------------------------------------------

// Builds a small /sys look-alike: interfaces under net/, devices under
// devices/, buses under bus/, and ID databases.
class SysTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID keeps test programs running side by side apart, and the test name does so
        // within one program. A parameterised test's name contains a slash, as in
        // KernelTypesMapToInterfaceTypes/0, so Root may be two levels deep and needs
        // create_directories.
        Root = fs::temp_directory_path() /
               ("zovorad-sys-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run with the same process ID must go first, since creating a
        // symlink that already exists throws.
        fs::remove_all(Root);
        fs::create_directories(Root / "net");
        // The bus directories stay empty. They serve as targets of the devices' subsystem links,
        // where the last part of the path names the bus.
        fs::create_directories(Root / "bus" / "pci");
        fs::create_directories(Root / "bus" / "usb");
        fs::create_directories(Root / "bus" / "virtio");
        fs::create_directories(Root / "bus" / "platform");
        // Indentation carries the structure: a vendor starts at the margin, its devices after one
        // tab, subsystems after two. Vendor 80ee has no devices and is followed directly by the
        // class section, which must not be taken for its device list.
        Write("pci.ids", "# comment\n"
                         "1af4  Red Hat, Inc.\n"
                         "\t1000  Virtio network device\n"
                         "\t1041  Virtio 1.0 network device\n"
                         "\t\t1af4 1100  QEMU Virtual Machine\n"
                         "8086  Intel Corporation\n"
                         "\t100e  82540EM Gigabit Ethernet Controller\n"
                         "\t\t1028 002e  Optiplex GX260\n"
                         "80ee  InnoTek Systemberatung GmbH\n"
                         "C 02  Network controller\n");
        Write("usb.ids", "0bda  Realtek Semiconductor Corp.\n"
                         "\t8153  RTL8153 Gigabit Ethernet Adapter\n"
                         "\t8152  RTL8152 Fast Ethernet Adapter\n");
        Paths.SysClassNet = (Root / "net").string();
        // The first path does not exist on purpose: a lookup has to pass over it and go on to the
        // second.
        Paths.PciIds = {(Root / "missing.ids").string(), (Root / "pci.ids").string()};
        Paths.UsbIds = {(Root / "usb.ids").string()};
    }
    // remove_all deletes symlinks without following them, so the device and subsystem links do no
    // harm here.
    void TearDown() override { fs::remove_all(Root); }

    void Write(const fs::path& Relative, const std::string& Text) {
        // Relative may also be an absolute path below Root, as Interface and Device pass it.
        // Joining an absolute path with operator/ yields that path alone, so Root is not prepended
        // twice.
        fs::create_directories((Root / Relative).parent_path());
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the code under test reads it.
        std::ofstream(Root / Relative) << Text;
    }
    // An interface directory with the usual attribute files.
    std::string Interface(const std::string& Name, int Type, const std::string& Speed = "",
                          const std::string& OperState = "up", const std::string& Flags = "0x1003",
                          const std::string& Address = "00:1a:2b:3c:4d:5e") {
        const fs::path Dir = Root / "net" / Name;
        fs::create_directories(Dir);
        Write(Dir / "type", std::to_string(Type) + "\n");
        Write(Dir / "mtu", "1500\n");
        // An interface without a speed file stands for one whose speed cannot be read, which is a
        // different case from a file holding -1.
        if (!Speed.empty()) {
            Write(Dir / "speed", Speed + "\n");
        }
        Write(Dir / "operstate", OperState + "\n");
        Write(Dir / "flags", Flags + "\n");
        Write(Dir / "address", Address + "\n");
        return Dir.string();
    }
    // A device directory on Bus, with the given attribute files.
    fs::path Device(const fs::path& Relative, const std::string& Bus,
                    const std::vector<std::pair<std::string, std::string>>& Files) {
        const fs::path Dir = Root / "devices" / Relative;
        fs::create_directories(Dir);
        // The link can be made only once, so a second call for the same path throws. A parent that
        // needs a bus and ID files of its own must get its own call, as the virtio and USB cases
        // do.
        fs::create_directory_symlink(Root / "bus" / Bus, Dir / "subsystem");
        for (const auto& [File, Text] : Files) {
            Write(Dir / File, Text + "\n");
        }
        return Dir;
    }
    void Attach(const std::string& InterfaceDir, const fs::path& DeviceDir) {
        // An interface that is never attached has no device link, which is how the tests represent
        // a virtual one.
        fs::create_directory_symlink(DeviceDir, fs::path(InterfaceDir) / "device");
    }

    fs::path Root;
    // Passed to the description functions in place of the system's own locations. A test may
    // change it after SetUp, since each test gets a fresh fixture.
    TLinuxNetPaths Paths;
};

struct TTypeCase {
    int Kernel;        // ARPHRD_* in the type file
    const char* Extra; // a directory that marks a wireless interface
    // The number InterfaceTypeCode returns for the directory, which AdapterTypeOf then turns into
    // Type.
    std::uint32_t Code;
    TAdapterType Type;
};

// SysTreeTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. The other fixtures built on SysTreeTest do the
// same.
class InterfaceTypeTest : public SysTreeTest, public ::testing::WithParamInterface<TTypeCase> {};

TEST_P(InterfaceTypeTest, KernelTypesMapToInterfaceTypes) {
    const std::string Dir = Interface("if0", GetParam().Kernel);
    if (*GetParam().Extra) {
        fs::create_directories(fs::path(Dir) / GetParam().Extra);
    }
    EXPECT_EQ(linuxnet::InterfaceTypeCode(Dir), GetParam().Code);
    EXPECT_EQ(AdapterTypeOf(GetParam().Code), GetParam().Type);
}

// Kernel type 1 gives 6 by itself but 71 as soon as either wireless directory exists, while 801
// gives 71 without one. Kernel types with no counterpart, such as 776, end as 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InterfaceTypeTest,
    ::testing::Values(TTypeCase{1, "", 6, atEthernet}, TTypeCase{1, "wireless", 71, atWirelesss},
                      TTypeCase{1, "phy80211", 71, atWirelesss}, TTypeCase{772, "", 24, atLoopback},
                      TTypeCase{512, "", 23, atPPP}, TTypeCase{256, "", 28, atSlip},
                      TTypeCase{774, "", 15, atFDDI}, TTypeCase{800, "", 9, atTokenRing},
                      TTypeCase{801, "", 71, atWirelesss}, TTypeCase{65534, "", 1, atOther},
                      TTypeCase{776, "", 1, atOther}, TTypeCase{32, "", 1, atOther}));

TEST_F(SysTreeTest, AnUnreadableTypeIsOther) {
    // The directory was never created, so there is no type file to read. The result is the same
    // code as for an unknown kernel type.
    EXPECT_EQ(linuxnet::InterfaceTypeCode((Root / "net" / "gone").string()), 1u);
}

struct TSpeedCase {
    long long Megabits;
    std::uint64_t Bits;
};

class LinkSpeedTest : public ::testing::TestWithParam<TSpeedCase> {};

// The input is signed because the kernel reports -1 for an unknown speed, which becomes 0. The
// cases 4294 and 4295 stand on either side of 32 bits: 4,294,000,000 is below 4,294,967,296 and
// 4,295,000,000 above it. A product too large for 64 bits gives 0 instead of wrapping.
TEST_P(LinkSpeedTest, MegabitsBecomeBitsIn64Bits) {
    EXPECT_EQ(linuxnet::LinkSpeedBits(GetParam().Megabits), GetParam().Bits);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, LinkSpeedTest,
    ::testing::Values(TSpeedCase{-1, 0}, TSpeedCase{0, 0}, TSpeedCase{10, 10000000},
                      TSpeedCase{100, 100000000}, TSpeedCase{1000, 1000000000},
                      TSpeedCase{2500, 2500000000u}, TSpeedCase{4294, 4294000000u},
                      // Past 32 bits: 10, 25, 100 and 400 Gbit/s keep their figure.
                      TSpeedCase{4295, 4295000000u}, TSpeedCase{10000, 10000000000u},
                      TSpeedCase{25000, 25000000000u}, TSpeedCase{100000, 100000000000u},
                      TSpeedCase{400000, 400000000000u},
                      // The largest figure the kernel can report (32 bits of Mbit/s).
                      TSpeedCase{4294967295LL, 4294967295000000u},
                      // Beyond 64 bits no speed is known.
                      TSpeedCase{9223372036854775807LL, 0}));

struct TRowCase {
    const char* Name;
    const char* Speed; // "" leaves the file out (reading fails)
    const char* OperState;
    const char* Flags;
    // Expected speed in bits per second; 0 covers both a missing speed file and a reported -1.
    std::uint64_t Bits;
    // Follows from the word in operstate alone, independently of Admin: with the cable out, Oper
    // is 2 while Admin stays 1.
    std::uint32_t Oper;
    // Follows from bit 0 of Flags: 0x1003 has it set and gives 1, 0x1002 has it clear and gives 2.
    std::uint32_t Admin;
};

class InterfaceRowTest : public SysTreeTest, public ::testing::WithParamInterface<TRowCase> {};

TEST_P(InterfaceRowTest, TheRowComesFromTheInterfaceFiles) {
    const TRowCase& Case = GetParam();
    const std::string Dir = Interface("eth0", 1, Case.Speed, Case.OperState, Case.Flags);
    TIfRow Row;
    ASSERT_TRUE(linuxnet::ReadInterfaceRow(Dir, Row));
    EXPECT_EQ(Row.Mtu, 1500u);
    EXPECT_EQ(Row.Speed, Case.Bits);
    EXPECT_EQ(Row.OperStatus, Case.Oper);
    EXPECT_EQ(Row.AdminStatus, Case.Admin);
}

// A state word that is not known, like "sideways", gives 4, the same as "unknown". The Name texts
// become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    States, InterfaceRowTest,
    ::testing::Values(TRowCase{"GigabitUp", "1000", "up", "0x1003", 1000000000, 1, 1},
                      TRowCase{"CableOut", "-1", "down", "0x1003", 0, 2, 1},
                      TRowCase{"AdminDown", "", "down", "0x1002", 0, 2, 2},
                      TRowCase{"LoopbackLike", "", "unknown", "0x9", 0, 4, 1},
                      TRowCase{"Dormant", "54", "dormant", "0x1003", 54000000, 5, 1},
                      TRowCase{"NotPresent", "", "notpresent", "0x0", 0, 6, 2},
                      TRowCase{"LowerLayerDown", "", "lowerlayerdown", "0x1", 0, 7, 1},
                      TRowCase{"Testing", "100", "testing", "0x1", 100000000, 3, 1},
                      TRowCase{"StrangeState", "", "sideways", "0x1", 0, 4, 1},
                      TRowCase{"TenGigabit", "10000", "up", "0x1043", 10000000000u, 1, 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SysTreeTest, ByteCountersComeFromTheStatistics) {
    const std::string Dir = Interface("eth0", 1, "1000");
    const struct {
        // A null pointer leaves the rx_bytes file out, whereas an empty text creates a file with
        // nothing in it; both must make the read fail.
        const char* Rx;
        const char* Tx;
        bool Read;
        TIfCounters Expected;
    } Cases[] = {
        {"123\n", "456\n", true, {123, 456}},
        {"18446744073709551615\n", "0\n", true, {18446744073709551615u, 0}},
        {"18446744073709551616\n", "0\n", false, {}},
        {"-1\n", "0\n", false, {}},
        {"12x\n", "0\n", false, {}},
        {"", "5\n", false, {}},
        {nullptr, "5\n", false, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Rx ? Case.Rx : "(missing)");
        // Each case starts without files. Otherwise the case that leaves rx_bytes out would still
        // find the one written by the case before it.
        fs::remove_all(fs::path(Dir) / "statistics");
        fs::create_directories(fs::path(Dir) / "statistics");
        if (Case.Rx) {
            Write(fs::path(Dir) / "statistics" / "rx_bytes", Case.Rx);
        }
        Write(fs::path(Dir) / "statistics" / "tx_bytes", Case.Tx);
        TIfCounters Counters;
        // Both files must hold a whole unsigned 64-bit number. 18446744073709551615 is the largest
        // and is read; one more, a minus sign or trailing letters fail the read instead of giving
        // a clipped or partial value.
        ASSERT_EQ(linuxnet::ReadByteCounters(Dir, Counters), Case.Read);
        if (Case.Read) {
            EXPECT_EQ(Counters.Received, Case.Expected.Received);
            EXPECT_EQ(Counters.Sent, Case.Expected.Sent);
        }
    }
}

TEST_F(SysTreeTest, WithoutMtuTheRowFails) {
    const std::string Dir = Interface("eth0", 1, "1000");
    // The MTU is required, unlike the speed: the AdminDown row above has no speed file and is
    // still read.
    fs::remove(fs::path(Dir) / "mtu");
    TIfRow Row;
    EXPECT_FALSE(linuxnet::ReadInterfaceRow(Dir, Row));
}

struct THardwareCase {
    const char* Text;
    std::uint32_t Length;
    const char* Shown;
};

class HardwareFileTest : public SysTreeTest, public ::testing::WithParamInterface<THardwareCase> {};

TEST_P(HardwareFileTest, AddressBytesComeFromTheAddressFile) {
    const std::string Dir = Interface("eth0", 1, "", "up", "0x1003", GetParam().Text);
    TRawAdapterInfo Info;
    linuxnet::ReadHardwareAddress(Dir, Info);
    EXPECT_EQ(Info.AddressLength, GetParam().Length);
    // The file's lower-case text goes through bytes and back, so Shown is in upper case. Only the
    // first AddressLength bytes are printed, which is why the long address ends after its eighth
    // byte.
    EXPECT_EQ(HardwareAddressText(Info.Address.data(), Info.AddressLength), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HardwareFileTest,
    ::testing::Values(THardwareCase{"00:1a:2b:3c:4d:5e", 6, "00:1A:2B:3C:4D:5E"},
                      THardwareCase{"", 0, ""}, THardwareCase{"00:00:00:00", 4, "00:00:00:00"},
                      // InfiniBand: 20 bytes, of which the record keeps 8
                      THardwareCase{"80:00:02:08:fe:80:00:00:00:00:00:00:00:02:c9:03:00:0a:0b:0c",
                                    8, "80:00:02:08:FE:80:00:00"}));

// --- Routes and descriptions -----------------------------------------------------------

TEST(LinuxRoutes, DefaultGatewaysComeFromTheRoutingTable) {
    std::istringstream Route(
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
        "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "eth0\t00000000\t010200C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
        "eth0\t00000000\t020200C0\t0003\t0\t0\t300\t00000000\t0\t0\t0\n"
        "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
        "tun0\t00000000\t0100000A\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth1\t0000000A\t0100000A\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n"
        "garbage\n");
    const auto Gateways = linuxnet::ReadDefaultGateways(Route);
    // Network-order bytes printed as a little-endian number: 010200C0 is
    // 192.0.2.1. Routes without a gateway, routes that are down and routes
    // to other destinations are not default gateways; a repeat is listed once.
    const std::vector<std::pair<std::string, std::string>> Expected = {
        {"eth0", "192.0.2.1"}, {"wlan0", "192.168.1.1"}, {"eth0", "192.0.2.2"}};
    // The order is that of first appearance, not of the metric: wlan0 with 600 comes before the
    // second eth0 gateway with 300.
    EXPECT_EQ(Gateways, Expected);
}

struct TIdsCase {
    const char* Name;
    std::uint16_t Vendor;
    std::uint16_t Device;
    const char* Text;
};

class IdsLookupTest : public ::testing::TestWithParam<TIdsCase> {};

TEST_P(IdsLookupTest, VendorAndDeviceNames) {
    // The sample sets traps for a loose search. A commented line repeats vendor 1af4, a subsystem
    // line with 1041 precedes the real device 1041, and device 1041 exists under both vendors, so
    // the search must stay within the block of the vendor asked for.
    std::istringstream Ids("#\n# 1af4  Commented Vendor\n"
                           "1af4  Red Hat, Inc.\n"
                           "\t1000  Virtio network device\n"
                           "\t\t1041 0001  A subsystem, not a device\n"
                           "\t1041  Virtio 1.0 network device\n"
                           "8086  Intel Corporation\n"
                           "\t1041  PRO/Wireless 2200BG\n"
                           "C 02  Network controller\n"
                           "\t00  Ethernet controller\n");
    EXPECT_EQ(linuxnet::LookupIdsName(Ids, GetParam().Vendor, GetParam().Device), GetParam().Text);
}

// A known vendor with an unknown device still gives a text, with the device number as four
// hexadecimal digits, so 0x0001 shows as 0001. Without the vendor there is no text at all.
INSTANTIATE_TEST_SUITE_P(
    Names, IdsLookupTest,
    ::testing::Values(
        TIdsCase{"Known", 0x1af4, 0x1041, "Red Hat, Inc. Virtio 1.0 network device"},
        TIdsCase{"SameDeviceOtherVendor", 0x8086, 0x1041, "Intel Corporation PRO/Wireless 2200BG"},
        TIdsCase{"UnknownDevice", 0x8086, 0xabcd, "Intel Corporation (device abcd)"},
        TIdsCase{"SubsystemLinesAreNotDevices", 0x1af4, 0x0001, "Red Hat, Inc. (device 0001)"},
        TIdsCase{"UnknownVendor", 0x10ec, 0x8168, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SysTreeTest, DescriptionsNameTheDeviceBehindTheInterface) {
    // A PCI card.
    const std::string Pci = Interface("enp0s3", 1, "1000");
    Attach(Pci,
           Device("pci0000:00/0000:00:03.0", "pci", {{"vendor", "0x8086"}, {"device", "0x100e"}}));
    // A virtio device under its PCI function.
    Device("pci0000:00/0000:00:04.0", "pci", {{"vendor", "0x1af4"}, {"device", "0x1041"}});
    // The virtio device has its own ID, 0x0001, which the database lacks. The expected name
    // belongs to 0x1041, the ID of the PCI function one directory up, so the lookup must climb to
    // the parent.
    const std::string Virtio = Interface("eth0", 1);
    Attach(Virtio, Device("pci0000:00/0000:00:04.0/virtio2", "virtio",
                          {{"vendor", "0x1af4"}, {"device", "0x0001"}}));
    // A USB adapter: the interface hangs under a USB interface of the device.
    const std::string Usb = Interface("enx001a2b3c4d5e", 1, "100");
    // The IDs sit on the USB device, while the interface links to the directory 1-1:1.0 below it,
    // which holds no ID files. USB also uses other file names and writes the numbers without 0x.
    Device("usb1/1-1", "usb", {{"idVendor", "0bda"}, {"idProduct", "8153"}});
    Attach(Usb, Device("usb1/1-1/1-1:1.0", "usb", {}));
    // A PCI card of a vendor without devices in the database.
    const std::string Unnamed = Interface("eth1", 1);
    Attach(Unnamed,
           Device("pci0000:00/0000:00:05.0", "pci", {{"vendor", "0x80ee"}, {"device", "0xcafe"}}));
    // A platform device: no ID database knows it.
    const std::string Platform = Interface("end0", 1);
    Attach(Platform, Device("platform/ff540000.ethernet", "platform", {}));
    // A virtual interface.
    const std::string Bridge = Interface("br0", 1);

    EXPECT_EQ(linuxnet::DeviceDescription(Pci, Paths),
              "Intel Corporation 82540EM Gigabit Ethernet Controller");
    EXPECT_EQ(linuxnet::DeviceDescription(Virtio, Paths),
              "Red Hat, Inc. Virtio 1.0 network device");
    EXPECT_EQ(linuxnet::DeviceDescription(Usb, Paths),
              "Realtek Semiconductor Corp. RTL8153 Gigabit Ethernet Adapter");
    EXPECT_EQ(linuxnet::DeviceDescription(Unnamed, Paths),
              "InnoTek Systemberatung GmbH (device cafe)");
    EXPECT_EQ(linuxnet::DeviceDescription(Platform, Paths), "");
    EXPECT_EQ(linuxnet::DeviceDescription(Bridge, Paths), "");

    // Without databases the name of the interface stands in.
    Paths.PciIds = {(Root / "missing.ids").string()};
    // DeviceDescription itself reports nothing found as an empty text; the interface name is
    // filled in by DescribeInterface, as the next check shows.
    EXPECT_EQ(linuxnet::DeviceDescription(Pci, Paths), "");
    EXPECT_EQ(linuxnet::DescribeInterface("enp0s3", 2, {}, {}, Paths).Description, "enp0s3");
}

TEST_F(SysTreeTest, TheRecordOfAnInterface) {
    const std::string Dir = Interface("enp0s3", 1, "1000");
    Attach(Dir,
           Device("pci0000:00/0000:00:03.0", "pci", {{"vendor", "0x8086"}, {"device", "0x100e"}}));
    // The arguments are the name, the interface index, address and mask pairs, and the gateways.
    // The type and hardware address are read from the tree through Paths.
    const TRawAdapterInfo Info = linuxnet::DescribeInterface(
        "enp0s3", 7, {{"192.0.2.10", "255.255.255.0"}, {"198.51.100.7", "255.255.0.0"}},
        {"192.0.2.1"}, Paths);

    EXPECT_EQ(Info.AdapterName, "enp0s3");
    EXPECT_EQ(Info.Description, "Intel Corporation 82540EM Gigabit Ethernet Controller");
    EXPECT_EQ(Info.Index, 7u);
    EXPECT_EQ(Info.Type, 6u);
    EXPECT_EQ(Info.AddressLength, 6u);
    EXPECT_EQ(Info.DhcpEnabled, 0u);
    EXPECT_EQ(Info.HaveWins, 0u);

    // Through the inventory, as the dialog sees it.
    class TOne : public IAdapterSource {
    public:
        explicit TOne(TRawAdapterInfo I) : Info(std::move(I)) {}
        bool ListAdapters(std::vector<TRawAdapterInfo>& Out) override {
            // The list is replaced, not appended to, so repeated calls still give exactly one
            // adapter.
            Out = {Info};
            return true;
        }
        // With no interface row to offer, only values that come from the record are compared
        // below.
        bool GetIfEntry(std::uint32_t, TIfRow&) override { return false; }
        TRawAdapterInfo Info;
    } Source(Info);
    TNetworkCards Cards(Source);
    const TAdapter A = Cards.Adapters(0);
    EXPECT_EQ(A.Address, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(A.IPAddress, (TStringList{"192.0.2.10", "198.51.100.7"}));
    EXPECT_EQ(A.IPAddressMask, (TStringList{"255.255.255.0", "255.255.0.0"}));
    EXPECT_EQ(A.GatewayIPAddress, TStringList{"192.0.2.1"});
    // Only the gateway's address was passed in, and it comes out with the mask of a single host.
    EXPECT_EQ(A.GatewayIPAddressMask, TStringList{"255.255.255.255"});
    // An unused DHCP or WINS address is a list with one blank entry, not an empty list. The
    // loopback test relies on the same shape when it expects a DHCP list of size 1.
    EXPECT_EQ(A.DHCPIPAddress, TStringList{""});
    EXPECT_EQ(A.DHCPIPAddressMask, TStringList{""});
    EXPECT_EQ(A.PrimaryWINSIPAddress, TStringList{""});
    EXPECT_EQ(A.SecondaryWINSIPAddressMask, TStringList{""});
}

TEST_F(SysTreeTest, AnInterfaceWithoutAddressesOrGateway) {
    Interface("dummy0", 1);
    const TRawAdapterInfo Info = linuxnet::DescribeInterface("dummy0", 3, {}, {}, Paths);
    ASSERT_EQ(Info.IpAddressList.Nodes.size(), 1u);
    EXPECT_EQ(Info.IpAddressList.Nodes[0].IpAddress, "0.0.0.0");
    EXPECT_EQ(Info.IpAddressList.Nodes[0].IpMask, "0.0.0.0");
    ASSERT_EQ(Info.GatewayList.Nodes.size(), 1u);
    EXPECT_EQ(Info.GatewayList.Nodes[0].IpAddress, "0.0.0.0");
    // No device was attached to dummy0, so its description falls back to its name even though the
    // databases are present.
    EXPECT_EQ(Info.Description, "dummy0");
}

} // namespace
} // namespace zovorad
