/*
 * Lists the system's network adapters and reads the traffic counters of one of them. Both jobs end
 * in ReadRow, which fetches an adapter's interface row by its LUID. Listing walks the adapter
 * chain and takes the speed from each row; reading counters first turns the friendly name into a
 * LUID, through the system or by searching the same chain. Nothing is cached, so each call sees
 * the current state.
 */
#include "platform/windows/WindowsNetworkCards.h"

#include "platform/windows/WideText.h"

#include <winsock2.h>
// ws2ipdef.h before iphlpapi.h: the interface table types need it.
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>

#include <algorithm>
#include <memory>

namespace zovorad {

namespace {

// Buffer owns the memory that First, the Next links and the name strings point into, so a list
// must outlive every pointer taken from it. First stays null after a failure, and a loop over the
// chain then runs zero times.
struct TAdapterList {
    std::unique_ptr<unsigned char[]> Buffer;
    const IP_ADAPTER_ADDRESSES* First = nullptr;
};

// The adapters, without their addresses' details, which no card needs.
TAdapterList ListAdapters() {
    constexpr ULONG Flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                            GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_UNICAST |
                            GAA_FLAG_INCLUDE_ALL_INTERFACES;
    TAdapterList List;
    ULONG Size = 16 * 1024;
    // The list may grow between the calls: a few tries.
    for (int Attempt = 0; Attempt < 4; ++Attempt) {
        List.Buffer = std::make_unique<unsigned char[]>(Size);
        auto* First = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(List.Buffer.get());
        // On overflow the call writes the size it needs into Size, and the next try allocates that
        // much.
        const ULONG Result = GetAdaptersAddresses(AF_UNSPEC, Flags, nullptr, First, &Size);
        if (Result == NO_ERROR) {
            List.First = First;
            return List;
        }
        if (Result != ERROR_BUFFER_OVERFLOW) {
            break;
        }
    }
    List.Buffer.reset();
    return List;
}

bool ReadRow(const NET_LUID& Luid, MIB_IF_ROW2& Row) {
    // The row is cleared so that the LUID is the one key set for the lookup.
    Row = {};
    Row.InterfaceLuid = Luid;
    return GetIfEntry2(&Row) == NO_ERROR;
}

// Bits per second; empty for 0 and for the "unknown" marker.
std::optional<std::uint64_t> SpeedOf(const MIB_IF_ROW2& Row) {
    // 1000000000 receiving and 100000000 sending give 1000000000.
    const std::uint64_t Speed = std::max<std::uint64_t>(Row.ReceiveLinkSpeed, Row.TransmitLinkSpeed);
    if (Speed == 0 || Speed == ~std::uint64_t{0}) {
        return std::nullopt;
    }
    return Speed;
}

} // namespace

std::vector<TNetworkCard> TWindowsNetworkCardSource::ListCards() {
    std::vector<TNetworkCard> Cards;
    const TAdapterList List = ListAdapters();
    for (const IP_ADAPTER_ADDRESSES* Adapter = List.First; Adapter; Adapter = Adapter->Next) {
        TNetworkCard Card;
        Card.Name = Utf8FromWide(Adapter->FriendlyName ? Adapter->FriendlyName : L"");
        if (Card.Name.empty()) {
            continue; // nothing to name it by
        }
        Card.Description = Utf8FromWide(Adapter->Description ? Adapter->Description : L"");
        MIB_IF_ROW2 Row;
        // A card whose row cannot be read is still listed, without a speed.
        if (ReadRow(Adapter->Luid, Row)) {
            Card.LinkSpeed = SpeedOf(Row);
        }
        Cards.push_back(std::move(Card));
    }
    return Cards;
}

std::optional<TCardCounters> TWindowsNetworkCardSource::ReadCounters(const std::string& Name) {
    if (Name.empty()) {
        return std::nullopt;
    }
    NET_LUID Luid;
    if (ConvertInterfaceAliasToLuid(WideFromUtf8(Name).c_str(), &Luid) != NO_ERROR) {
        // Not every system knows the alias call's names: look it up.
        const TAdapterList List = ListAdapters();
        const IP_ADAPTER_ADDRESSES* Found = nullptr;
        for (const IP_ADAPTER_ADDRESSES* Adapter = List.First; Adapter && !Found;
             Adapter = Adapter->Next) {
            // The match is exact, including case, and the first adapter found wins.
            if (Adapter->FriendlyName && Utf8FromWide(Adapter->FriendlyName) == Name) {
                Found = Adapter;
            }
        }
        if (!Found) {
            return std::nullopt;
        }
        // The LUID is copied out because Found points into List, which ends with this block.
        Luid = Found->Luid;
    }
    MIB_IF_ROW2 Row;
    if (!ReadRow(Luid, Row)) {
        return std::nullopt;
    }
    return TCardCounters{Row.InOctets, Row.OutOctets};
}

} // namespace zovorad
