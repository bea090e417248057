/*
 * Checks how Linux network interfaces are listed, counted and described, first on the running
 * system and then on a recorded tree. The fixture writes interface directories, device directories
 * and ID databases below a temporary root and passes their places to the tested code through
 * Paths. Interface and Device make the two ends, and Attach then links them; a description has to
 * follow that link. Speed conversion and database lookup need no tree and run as tables of cases.
 */
#include "platform/linux/LinuxNetworkCards.h"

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

const TNetworkCard* Find(const std::vector<TNetworkCard>& Cards, const std::string& Name) {
    const auto Found = std::find_if(Cards.begin(), Cards.end(),
                                    [&](const TNetworkCard& Card) { return Card.Name == Name; });
    return Found == Cards.end() ? nullptr : &*Found;
}

TEST(LinuxNetworkCards, TheLiveListHasLoopbackWithoutLinkSpeed) {
    TLinuxNetworkCardSource Source;
    const std::vector<TNetworkCard> Cards = Source.ListCards();
    const TNetworkCard* Lo = Find(Cards, "lo");
    // An assertion, because it ends the test before the next line would dereference a null Lo.
    ASSERT_NE(Lo, nullptr) << "every Linux system has the loopback interface";
    EXPECT_FALSE(Lo->LinkSpeed.has_value()) << "loopback has no link speed";
}

TEST(LinuxNetworkCards, EveryInterfaceOfTheSystemIsListed) {
    TLinuxNetworkCardSource Source;
    const std::vector<TNetworkCard> Cards = Source.ListCards();
    for (const auto& Entry : fs::directory_iterator("/sys/class/net")) {
        EXPECT_NE(Find(Cards, Entry.path().filename().string()), nullptr) << Entry.path();
    }
}

// Traffic on the loopback interface shows in its counters.
TEST(LinuxNetworkCards, LoopbackCountersGrowWithItsTraffic) {
    TLinuxNetworkCardSource Source;
    const std::optional<TCardCounters> Before = Source.ReadCounters("lo");
    ASSERT_TRUE(Before.has_value());
    // A datagram to a loopback port: sent and received by lo.
    const int Socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(Socket, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Nothing has to listen on the port: a datagram has passed through lo before the system looks
    // for its receiver.
    Address.sin_port = htons(9); // discard
    const std::string Payload(1000, 'x');
    for (int I = 0; I < 10; ++I) {
        ::sendto(Socket, Payload.data(), Payload.size(), 0,
                 reinterpret_cast<const sockaddr*>(&Address), sizeof Address);
    }
    ::close(Socket);
    const std::optional<TCardCounters> After = Source.ReadCounters("lo");
    ASSERT_TRUE(After.has_value());
    // Ten payloads of 1000 bytes make 10000. Headers and other programs' traffic can only add to
    // that, hence a lower bound.
    EXPECT_GE(After->Sent - Before->Sent, 10000u);
    EXPECT_GE(After->Received - Before->Received, 10000u);
}

TEST(LinuxNetworkCards, CountersOfNoInterfaceAreNotRead) {
    TLinuxNetworkCardSource Source;
    // Simply appended to /sys/class/net, "../net/lo" and "lo/" would lead to the real counters of
    // lo, so the name itself has to be refused. The last name is well formed and fails because it
    // has no interface.
    for (const char* Name : {"", ".", "..", "../net/lo", "lo/", "zovorad-no-such-card"}) {
        SCOPED_TRACE(Name);
        EXPECT_FALSE(Source.ReadCounters(Name).has_value());
    }
}

// --- A recorded /sys tree ----------------------------------------------------------

// Builds a small /sys look-alike: interfaces under net/, devices under
// devices/, buses under bus/, and ID databases.
class SysTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test programs that run at the same time out of
        // each other's trees.
        Root = fs::temp_directory_path() /
               ("zovorad-sys-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off before TearDown can leave a tree under a process id that is used
        // again. Its links would make create_directory_symlink throw.
        fs::remove_all(Root);
        fs::create_directories(Root / "net");
        // The bus directories stay empty. They are the targets of the subsystem links that Device
        // makes, and their names tell the bus.
        fs::create_directories(Root / "bus" / "pci");
        fs::create_directories(Root / "bus" / "usb");
        fs::create_directories(Root / "bus" / "virtio");
        fs::create_directories(Root / "bus" / "platform");
        // Tabs give the level: none for a vendor, one for its device, two for a subsystem. 80ee
        // has no device lines, which makes it a known vendor with unknown devices.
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
        // The first path does not exist, so a PCI name is found only if the lookup goes on to the
        // second.
        Paths.PciIds = {(Root / "missing.ids").string(), (Root / "pci.ids").string()};
        Paths.UsbIds = {(Root / "usb.ids").string()};
    }
    void TearDown() override { fs::remove_all(Root); }

    // Relative may also be a full path, as Interface and Device pass it: joining an absolute path
    // to Root with / drops Root and keeps the absolute path.
    void Write(const fs::path& Relative, const std::string& Text) {
        fs::create_directories((Root / Relative).parent_path());
        std::ofstream(Root / Relative) << Text;
    }
    // An interface directory with its index and, unless empty, its speed.
    std::string Interface(const std::string& Name, int Index, const std::string& Speed = "") {
        const fs::path Dir = Root / "net" / Name;
        fs::create_directories(Dir);
        Write(Dir / "ifindex", std::to_string(Index) + "\n");
        if (!Speed.empty()) {
            Write(Dir / "speed", Speed + "\n");
        }
        return Dir.string();
    }
    // A device directory on Bus, with the given attribute files.
    fs::path Device(const fs::path& Relative, const std::string& Bus,
                    const std::vector<std::pair<std::string, std::string>>& Files) {
        const fs::path Dir = Root / "devices" / Relative;
        fs::create_directories(Dir);
        // Only the directory named in the call gets this link and attribute files. Parents made
        // along the way stay bare, so a parent that matters needs its own call.
        fs::create_directory_symlink(Root / "bus" / Bus, Dir / "subsystem");
        for (const auto& [File, Text] : Files) {
            Write(Dir / File, Text + "\n");
        }
        return Dir;
    }
    void Attach(const std::string& InterfaceDir, const fs::path& DeviceDir) {
        fs::create_directory_symlink(DeviceDir, fs::path(InterfaceDir) / "device");
    }

    fs::path Root;
    TLinuxNetPaths Paths;
};

struct TSpeedCase {
    long long Megabits;
    std::optional<std::uint64_t> Bits;
};

class LinkSpeedTest : public ::testing::TestWithParam<TSpeedCase> {};

TEST_P(LinkSpeedTest, MegabitsBecomeBitsIn64Bits) {
    EXPECT_EQ(linuxnet::LinkSpeedBits(GetParam().Megabits), GetParam().Bits);
}

// A megabit is 1000000 bits, not 1048576. 4294 gives 4294000000, still below 4294967296, the end
// of 32 bits; 4295 gives 4295000000 and is the first whole figure that would wrap there.
INSTANTIATE_TEST_SUITE_P(
    Speeds, LinkSpeedTest,
    ::testing::Values(TSpeedCase{-1, std::nullopt}, TSpeedCase{0, std::nullopt},
                      TSpeedCase{10, 10000000}, TSpeedCase{100, 100000000},
                      TSpeedCase{1000, 1000000000}, TSpeedCase{2500, 2500000000u},
                      TSpeedCase{4294, 4294000000u},
                      // Past 32 bits: 10, 25, 100 and 400 Gbit/s keep their figure.
                      TSpeedCase{4295, 4295000000u}, TSpeedCase{10000, 10000000000u},
                      TSpeedCase{25000, 25000000000u}, TSpeedCase{100000, 100000000000u},
                      TSpeedCase{400000, 400000000000u},
                      // The largest figure the kernel can report (32 bits of Mbit/s).
                      TSpeedCase{4294967295LL, 4294967295000000u},
                      // Beyond 64 bits no speed is known.
                      TSpeedCase{9223372036854775807LL, std::nullopt}));

TEST_F(SysTreeTest, ByteCountersComeFromTheStatistics) {
    const std::string Dir = Interface("eth0", 1, "1000");
    // 18446744073709551615 is the largest 64-bit value; one more must be refused, not wrapped to
    // 0. A null Rx leaves the file out. One unreadable counter voids the pair, although tx_bytes
    // is valid in each case.
    const struct {
        const char* Rx;
        const char* Tx;
        bool Read;
        TCardCounters Expected;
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
        // The directory starts afresh for each case, or the rx_bytes of the case before would
        // still be there when Rx is null.
        fs::remove_all(fs::path(Dir) / "statistics");
        fs::create_directories(fs::path(Dir) / "statistics");
        if (Case.Rx) {
            Write(fs::path(Dir) / "statistics" / "rx_bytes", Case.Rx);
        }
        Write(fs::path(Dir) / "statistics" / "tx_bytes", Case.Tx);
        const std::optional<TCardCounters> Counters = linuxnet::ReadByteCounters(Dir);
        ASSERT_EQ(Counters.has_value(), Case.Read);
        if (Case.Read) {
            EXPECT_EQ(Counters->Received, Case.Expected.Received);
            EXPECT_EQ(Counters->Sent, Case.Expected.Sent);
        }
    }
}

// --- Descriptions -------------------------------------------------------------------

struct TIdsCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* Name;
    std::uint16_t Vendor;
    std::uint16_t Device;
    const char* Text;
};

class IdsLookupTest : public ::testing::TestWithParam<TIdsCase> {};

TEST_P(IdsLookupTest, VendorAndDeviceNames) {
    // Device number 1041 stands under two vendors, and a subsystem line starting with 1041 comes
    // before the real device line. A lookup that did not tell one tab from two would stop at the
    // subsystem.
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

// A known vendor with an unknown device gives the vendor and the number in four hex digits, so
// 0x0001 becomes "(device 0001)". An unknown vendor gives empty text.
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
    const std::string Virtio = Interface("eth0", 1);
    // The virtio numbers 1af4:0001 are not in the database and would give "(device 0001)". The
    // expected name belongs to 1af4:1041, so it has to come from the PCI function above.
    Attach(Virtio, Device("pci0000:00/0000:00:04.0/virtio2", "virtio",
                          {{"vendor", "0x1af4"}, {"device", "0x0001"}}));
    // A USB adapter: the interface hangs under a USB interface of the device.
    const std::string Usb = Interface("enx001a2b3c4d5e", 1, "100");
    // The numbers stand here, without the 0x of the PCI files, and not on the USB interface
    // attached below, so the lookup has to climb one directory.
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

    // Without databases nothing is known of the device.
    Paths.PciIds = {(Root / "missing.ids").string()};
    EXPECT_EQ(linuxnet::DeviceDescription(Pci, Paths), "");
    // This call gets a name, not a directory, and has to find enp0s3 through Paths.SysClassNet.
    EXPECT_EQ(linuxnet::DescribeInterface("enp0s3", Paths).Description, "");
}

// The indices must compare as numbers: as text, 10 would come before 2. The order of creation and
// that of the names differ from the expected one too.
TEST_F(SysTreeTest, TheCardsOfATreeInTheOrderOfTheirIndices) {
    Attach(Interface("enp0s3", 2, "1000"),
           Device("pci0000:00/0000:00:03.0", "pci", {{"vendor", "0x8086"}, {"device", "0x100e"}}));
    Interface("lo", 1);
    Interface("eth1", 10, "-1");
    Interface("wlan0", 3, "54");
    fs::create_directories(Root / "net" / "gone"); // no index: vanished while listed

    const std::vector<TNetworkCard> Cards = TLinuxNetworkCardSource(Paths).ListCards();
    std::vector<std::string> Names;
    for (const TNetworkCard& Card : Cards) {
        Names.push_back(Card.Name);
    }
    // The assertion also guards the fixed indices below, which need these four cards in this
    // order.
    ASSERT_EQ(Names, (std::vector<std::string>{"lo", "enp0s3", "wlan0", "eth1"}));
    EXPECT_EQ(Cards[1].Description, "Intel Corporation 82540EM Gigabit Ethernet Controller");
    EXPECT_EQ(Cards[1].LinkSpeed, 1000000000u) << "bits per second";
    EXPECT_EQ(Cards[0].Description, "") << "no device behind it";
    EXPECT_FALSE(Cards[0].LinkSpeed.has_value()) << "no speed file";
    EXPECT_EQ(Cards[2].LinkSpeed, 54000000u);
    EXPECT_FALSE(Cards[3].LinkSpeed.has_value()) << "a cable pulled out reads -1";

    // A directory that is not there gives an empty list, not an exception.
    EXPECT_TRUE(
        TLinuxNetworkCardSource({.SysClassNet = (Root / "none").string()}).ListCards().empty());
}

} // namespace
} // namespace zovorad
