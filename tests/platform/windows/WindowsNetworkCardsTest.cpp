// The network cards that Wine (or Windows) reports. Under Wine they are the
// Linux interfaces, whose names the test also reads from /sys/class/net
// through Wine's Z: drive.
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsNetworkCards.h"
#include "tests/platform/HttpTestServer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <winsock2.h>
#include <windows.h>

namespace zovorad::test {
namespace {

// The interface names of the Linux system under Wine; empty elsewhere.
std::set<std::string> LinuxInterfaceNames() {
    std::set<std::string> Names;
    WIN32_FIND_DATAW Entry;
    const HANDLE Find = FindFirstFileW(L"Z:\\sys\\class\\net\\*", &Entry);
    // Where Z: does not lead to a Linux root, the search fails and the empty set tells the caller
    // to skip its comparison.
    if (Find == INVALID_HANDLE_VALUE) {
        return Names;
    }
    // FindFirstFileW has already filled Entry with the first match, so the body runs before
    // FindNextFileW is asked for another.
    do {
        const std::string Name = Utf8FromWide(Entry.cFileName);
        // bonding_masters is a control file that the Linux bonding driver puts among the
        // interfaces, not an interface.
        if (Name != "." && Name != ".." && Name != "bonding_masters") {
            Names.insert(Name);
        }
    } while (FindNextFileW(Find, &Entry));
    FindClose(Find);
    return Names;
}

TEST(WindowsNetworkCardsTest, ListsNamedCardsWithCounters) {
    TWindowsNetworkCardSource Source;
    const std::vector<TNetworkCard> Cards = Source.ListCards();
    ASSERT_FALSE(Cards.empty());
    for (const TNetworkCard& Card : Cards) {
        SCOPED_TRACE(Card.Name);
        EXPECT_FALSE(Card.Name.empty());
        // The name is the key between the two calls: each name listed must be accepted by
        // ReadCounters, while an unknown or empty one gives no value.
        EXPECT_TRUE(Source.ReadCounters(Card.Name).has_value());
        // An unknown speed is expressed by an absent value, so a speed of 0 is an error here.
        if (Card.LinkSpeed) {
            EXPECT_GT(*Card.LinkSpeed, 0u);
        }
    }
    EXPECT_FALSE(Source.ReadCounters("no such card").has_value());
    EXPECT_FALSE(Source.ReadCounters("").has_value());
}

TEST(WindowsNetworkCardsTest, UnderWineTheCardsAreTheLinuxInterfaces) {
    const std::set<std::string> Linux = LinuxInterfaceNames();
    if (Linux.empty()) {
        GTEST_SKIP() << "not under Wine: no Linux interfaces to compare with";
    }
    TWindowsNetworkCardSource Source;
    std::set<std::string> Names;
    for (const TNetworkCard& Card : Source.ListCards()) {
        Names.insert(Card.Name);
    }
    // Wine leaves out interfaces it cannot use; every one it lists is real.
    for (const std::string& Name : Names) {
        EXPECT_TRUE(Linux.count(Name)) << Name;
    }
    // The loop above would also pass with an empty list; this line demands at least the loopback
    // interface.
    EXPECT_TRUE(Names.count("lo"));
}

// Bytes sent over 127.0.0.1 show in the loopback card's counters.
TEST(WindowsNetworkCardsTest, LoopbackCountersGrowWithATransfer) {
    TWindowsNetworkCardSource Source;
    const std::vector<TNetworkCard> Cards = Source.ListCards();
    // Wine passes on the Linux name "lo", while Windows uses a longer name with "Loopback" in it.
    const auto Loopback = std::find_if(Cards.begin(), Cards.end(), [](const TNetworkCard& Card) {
        return Card.Name == "lo" || Card.Name.find("Loopback") != std::string::npos;
    });
    if (Loopback == Cards.end()) {
        GTEST_SKIP() << "the system lists no loopback card";
    }
    EXPECT_FALSE(Loopback->LinkSpeed.has_value());
    // Read before the server starts, so that the whole transfer falls between the two readings.
    const std::optional<TCardCounters> Before = Source.ReadCounters(Loopback->Name);
    ASSERT_TRUE(Before.has_value());
    // 4 << 20 is 4194304 bytes, or 4 MiB.
    constexpr std::uint64_t Bytes = 4 << 20;
    {
        // The inner block ends the server's life before the counters are read again.
        THttpTestServer Server([](const TRecordedRequest&) {
            return TReply{Response("200 OK", {"Content-Length: " + std::to_string(Bytes)}),
                          FastBody(Bytes)};
        });
        // A plain socket client: the test needs the bytes, not HTTP.
        const SOCKET Client = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port and address go into the structure in network byte order, hence htons and htonl.
        Address.sin_port = htons(static_cast<u_short>(Server.Port()));
        ASSERT_EQ(connect(Client, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
        const std::string Request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
        send(Client, Request.data(), static_cast<int>(Request.size()), 0);
        std::uint64_t Received = 0;
        char Buffer[65536];
        // One recv may return any part of the reply, so the pieces are added up. The loop ends
        // once Bytes have arrived, or when recv gives 0 (connection closed) or a negative value
        // (error). Response headers count too, so it can stop with a little of the body unread.
        for (int N; Received < Bytes && (N = recv(Client, Buffer, sizeof Buffer, 0)) > 0;) {
            Received += static_cast<std::uint64_t>(N);
        }
        closesocket(Client);
        ASSERT_GE(Received, Bytes);
    }
    const std::optional<TCardCounters> After = Source.ReadCounters(Loopback->Name);
    ASSERT_TRUE(After.has_value());
    // Sender and receiver share the loopback card, so the same bytes show in both counters. Other
    // loopback traffic and packet headers can only add to the difference, so the test asks for at
    // least Bytes, not for equality.
    EXPECT_GE(After->Received - Before->Received, Bytes);
    EXPECT_GE(After->Sent - Before->Sent, Bytes);
}

} // namespace
} // namespace zovorad::test
