#include "speedsources/TCPIPInfo.h"
#include "tests/speedsources/RecordedAdapters.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace zovorad {
namespace {

using test::TRecordedAdapterSource;

TIpAddrChain Chain(std::vector<TIpAddrString> Nodes) {
    return TIpAddrChain{std::move(Nodes)};
}

// --- Field by field ------------------------------------------------------------

struct TAddressCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    std::uint32_t Length;
    const char* Text;
};

class HardwareAddressTest : public ::testing::TestWithParam<TAddressCase> {};

TEST_P(HardwareAddressTest, BytesBecomeUpperCaseHexPairs) {
    TRecordedAdapterSource Source;
    TRawAdapterInfo& Info = Source.Add("eth0", "Card", 0);
    std::copy(GetParam().Bytes.begin(), GetParam().Bytes.end(), Info.Address.begin());
    Info.AddressLength = GetParam().Length;
    TNetworkCards Cards(Source);
    EXPECT_EQ(Cards.Adapters(0).Address, GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HardwareAddressTest,
    ::testing::Values(TAddressCase{"SixBytes", {0, 26, 43, 60, 77, 94}, 6, "00:1A:2B:3C:4D:5E"},
                      TAddressCase{"NoBytes", {0, 26, 43, 60, 77, 94}, 0, ""},
                      TAddressCase{"OneByte", {255}, 1, "FF"},
                      TAddressCase{"OnlyTheGivenLength", {1, 2, 3, 4, 5, 6}, 4, "01:02:03:04"},
                      // The record holds 8 bytes; a longer length reads no further.
                      TAddressCase{"LengthBeyondTheRecord",
                                   {0xDE, 0xAD, 0xBE, 0xEF, 0xCA, 0xFE, 0xBA, 0xBE},
                                   20,
                                   "DE:AD:BE:EF:CA:FE:BA:BE"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TTypeCase {
    std::uint32_t Code;
    TAdapterType Type;
};

class AdapterTypeTest : public ::testing::TestWithParam<TTypeCase> {};

TEST_P(AdapterTypeTest, InterfaceTypeCodesMap) {
    TRecordedAdapterSource Source;
    Source.Add("if", "Card", 0, GetParam().Code);
    TNetworkCards Cards(Source);
    EXPECT_EQ(Cards.Adapters(0).Type, GetParam().Type);
}

INSTANTIATE_TEST_SUITE_P(Codes, AdapterTypeTest,
                         ::testing::Values(TTypeCase{1, atOther}, TTypeCase{6, atEthernet},
                                           TTypeCase{9, atTokenRing}, TTypeCase{15, atFDDI},
                                           TTypeCase{23, atPPP}, TTypeCase{24, atLoopback},
                                           TTypeCase{28, atSlip}, TTypeCase{71, atWirelesss},
                                           TTypeCase{131, atOther}, TTypeCase{0, atOther},
                                           TTypeCase{7, atOther}),
                         [](const auto& Info) { return "Code" + std::to_string(Info.param.Code); });

struct TTrimCase {
    const char* Name;
    std::string Raw;
    std::string Trimmed;
};

class TrimTest : public ::testing::TestWithParam<TTrimCase> {};

TEST_P(TrimTest, NamesAndDescriptionsAreTrimmed) {
    TRecordedAdapterSource Source;
    Source.Add(GetParam().Raw, GetParam().Raw, 0);
    TNetworkCards Cards(Source);
    EXPECT_EQ(Cards.Adapters(0).Name, GetParam().Trimmed);
    EXPECT_EQ(Cards.Adapters(0).Description, GetParam().Trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TrimTest,
    ::testing::Values(TTrimCase{"Plain", "eth0", "eth0"},
                      TTrimCase{"Blanks", "  Intel Gigabit  ", "Intel Gigabit"},
                      TTrimCase{"ControlCharacters", "\t\r\n\x01wlan0\x1F", "wlan0"},
                      TTrimCase{"InnerBlanksStay", " a \t b ", "a \t b"},
                      TTrimCase{"OnlyBlanks", " \t ", ""},
                      TTrimCase{"EndsAtTheFirstNul", std::string("eth0 \0garbage", 13), "eth0"},
                      TTrimCase{"NonAsciiStays", " Caf\xC3\xA9 ", "Caf\xC3\xA9"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(NetworkCards, TextsEndAtTheRecordsCapacity) {
    TRecordedAdapterSource Source;
    // 131 ASCII characters and a two-byte character across the 132nd byte:
    // the broken character goes, nothing before it.
    const std::string Description = std::string(131, 'd') + "\xC3\xA9" + "tail";
    Source.Add(std::string(300, 'n'), Description, 0);
    TNetworkCards Cards(Source);
    EXPECT_EQ(Cards.Adapters(0).Name, std::string(260, 'n'));
    EXPECT_EQ(Cards.Adapters(0).Description, std::string(131, 'd'));
}

// --- Address chains --------------------------------------------------------------

struct TChainCase {
    const char* Name;
    TIpAddrChain Chain;
    std::vector<std::string> Addresses;
    std::vector<std::string> Masks;
};

class AddressChainTest : public ::testing::TestWithParam<TChainCase> {};

TEST_P(AddressChainTest, EveryListHoldsItsChainPairwise) {
    TRecordedAdapterSource Source;
    TRawAdapterInfo& Info = Source.Add("eth0", "Card", 0);
    Info.IpAddressList = GetParam().Chain;
    Info.GatewayList = GetParam().Chain;
    Info.DhcpServer = GetParam().Chain;
    Info.PrimaryWinsServer = GetParam().Chain;
    Info.SecondaryWinsServer = GetParam().Chain;
    TNetworkCards Cards(Source);
    const TAdapter A = Cards.Adapters(0);

    const std::vector<std::pair<const TStringList*, const TStringList*>> Lists = {
        {&A.IPAddress, &A.IPAddressMask},
        {&A.GatewayIPAddress, &A.GatewayIPAddressMask},
        {&A.DHCPIPAddress, &A.DHCPIPAddressMask},
        {&A.PrimaryWINSIPAddress, &A.PrimaryWINSIPAddressMask},
        {&A.SecondaryWINSIPAddress, &A.SecondaryWINSIPAddressMask},
    };
    for (std::size_t I = 0; I < Lists.size(); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(*Lists[I].first, GetParam().Addresses);
        EXPECT_EQ(*Lists[I].second, GetParam().Masks);
    }
}

constexpr int End = TIpAddrString::NoLink;

INSTANTIATE_TEST_SUITE_P(
    Chains, AddressChainTest,
    ::testing::Values(
        TChainCase{"OneElement",
                   Chain({{"192.168.1.5", "255.255.255.0", End}}),
                   {"192.168.1.5"},
                   {"255.255.255.0"}},
        TChainCase{"LinkedInOrder",
                   Chain({{"10.0.0.1", "255.0.0.0", 2},
                          {"10.0.0.3", "255.0.0.0", End},
                          {"10.0.0.2", "255.255.0.0", 1}}),
                   {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
                   {"255.0.0.0", "255.255.0.0", "255.0.0.0"}},
        TChainCase{"LinkToItselfIsTakenOnce",
                   Chain({{"10.0.0.1", "255.0.0.0", 1}, {"10.0.0.2", "255.0.0.0", 1}}),
                   {"10.0.0.1", "10.0.0.2"},
                   {"255.0.0.0", "255.0.0.0"}},
        TChainCase{"EmbeddedElementLinkedToItself",
                   Chain({{"0.0.0.0", "0.0.0.0", 0}}),
                   {"0.0.0.0"},
                   {"0.0.0.0"}},
        // Damaged links end the walk instead of looping or reading astray.
        TChainCase{"LoopOfTwo",
                   Chain({{"10.0.0.1", "255.0.0.0", 1}, {"10.0.0.2", "255.0.0.0", 0}}),
                   {"10.0.0.1", "10.0.0.2"},
                   {"255.0.0.0", "255.0.0.0"}},
        TChainCase{"LinkOutsideTheChain",
                   Chain({{"10.0.0.1", "255.0.0.0", 7}}),
                   {"10.0.0.1"},
                   {"255.0.0.0"}},
        TChainCase{"EmptyEmbeddedElement", Chain({{"", "", End}}), {""}, {""}},
        TChainCase{"NoElementsReadAsOneEmpty", Chain({}), {""}, {""}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --- The inventory ---------------------------------------------------------------

TEST(NetworkCards, RecordsTakeTheSystemsFacts) {
    TRecordedAdapterSource Source;
    TRawAdapterInfo& Info = Source.Add("{GUID-1}", "Intel Gigabit", 1000000000);
    Info.DhcpEnabled = 1;
    Info.HaveWins = 2;
    Source.Rows[1] = {1, 1000000000, 9000, 1, 5};
    TNetworkCards Cards(Source);

    ASSERT_EQ(Cards.Count(), 1);
    const TAdapter A = Cards.Adapters(0);
    EXPECT_EQ(A.Name, "{GUID-1}");
    EXPECT_EQ(A.Description, "Intel Gigabit");
    EXPECT_EQ(A.Speed, 1000000000u) << "bits per second, unscaled";
    EXPECT_EQ(A.MTU, 9000u);
    EXPECT_EQ(A.AdministrationStatus, 1u);
    EXPECT_EQ(A.OperationalStatus, 5u);
    EXPECT_TRUE(A.DHCPEnabled);
    EXPECT_TRUE(A.HaveWINS);
    EXPECT_EQ(A.IPAddress, TStringList{"192.0.2.10"});
}

TEST(NetworkCards, AFailedInterfaceReadLeavesTheRowFactsZero) {
    TRecordedAdapterSource Source;
    Source.Add("eth0", "First", 100000000);
    Source.Add("eth1", "No row", TRecordedAdapterSource::NoRow);
    Source.Add("eth2", "Third", 10000000);
    TNetworkCards Cards(Source);

    ASSERT_EQ(Cards.Count(), 3);
    const TAdapter Failed = Cards.Adapters(1);
    EXPECT_EQ(Failed.Description, "No row");
    EXPECT_EQ(Failed.Speed, 0u);
    EXPECT_EQ(Failed.MTU, 0u);
    EXPECT_EQ(Failed.AdministrationStatus, 0u);
    EXPECT_EQ(Failed.OperationalStatus, 0u);
    EXPECT_EQ(Failed.IPAddress, TStringList{"192.0.2.10"}) << "the rest is still filled";
    EXPECT_EQ(Cards.Adapters(0).Speed, 100000000u);
    EXPECT_EQ(Cards.Adapters(2).Speed, 10000000u);
}

TEST(NetworkCards, DuplicateNamesAreKeptAndFindTakesTheFirst) {
    TRecordedAdapterSource Source;
    Source.Add("lo", "Loopback", 0, 24);
    Source.Add("eth0", "First card", 100000000);
    Source.Add("ETH0", "Second card", 1000000000);
    TNetworkCards Cards(Source);

    ASSERT_EQ(Cards.Count(), 3);
    EXPECT_EQ(Cards.Adapters(1).Description, "First card");
    EXPECT_EQ(Cards.Adapters(2).Description, "Second card");
    EXPECT_EQ(Cards.Find("eth0"), 1);
    EXPECT_EQ(Cards.Find("Eth0"), 1) << "letter case is ignored";
    EXPECT_EQ(Cards.Find("LO"), 0);
    EXPECT_EQ(Cards.Find("eth"), -1);
    EXPECT_EQ(Cards.Find(""), -1);
}

TEST(NetworkCards, AnUnavailableListLeavesTheInventoryEmpty) {
    TRecordedAdapterSource Source;
    Source.Add("eth0", "Card", 0);
    Source.Available = false;
    TNetworkCards Cards(Source);
    EXPECT_EQ(Cards.Count(), 0);
    EXPECT_THROW(Cards.Adapters(0), std::out_of_range);
}

TEST(NetworkCards, NoAdaptersGiveCountZero) {
    TRecordedAdapterSource Source;
    TNetworkCards Cards(Source);
    EXPECT_EQ(Cards.Count(), 0);
    EXPECT_EQ(Cards.Find("eth0"), -1);
}

TEST(NetworkCards, RefreshReplacesEverything) {
    TRecordedAdapterSource Source;
    Source.Add("eth0", "A", 1);
    Source.Add("eth1", "B", 2);
    TNetworkCards Cards(Source);
    EXPECT_EQ(Source.ListCalls, 1) << "a new inventory is already filled";
    const TAdapter Earlier = Cards.Adapters(1);

    Source.Adapters.erase(Source.Adapters.begin());
    Cards.Refresh();
    ASSERT_EQ(Cards.Count(), 1);
    EXPECT_EQ(Cards.Adapters(0).Description, "B");
    EXPECT_THROW(Cards.Adapters(1), std::out_of_range);
    EXPECT_EQ(Earlier.IPAddress, TStringList{"192.0.2.10"}) << "a copy owns its lists";

    Source.Add("eth2", "C", 3);
    Source.Add("eth3", "D", 4);
    Cards.Refresh();
    EXPECT_EQ(Cards.Count(), 3);

    Source.Available = false;
    Cards.Refresh();
    EXPECT_EQ(Cards.Count(), 0);
}

} // namespace
} // namespace zovorad
