#include "speedsources/TCPIPInfo.h"

#include <set>
#include <stdexcept>

namespace zovorad {

namespace {

// The text of a fixed-size record field: up to the first NUL, at most
// Capacity bytes. The bytes are UTF-8, the system's code page, so a cut at
// the capacity backs off to the start of a character instead of leaving a
// broken one behind.
std::string FieldText(const std::string& Field, std::size_t Capacity) {
    std::size_t End = Field.find('\0');
    if (End == std::string::npos) {
        End = Field.size();
    }
    if (End > Capacity) {
        End = Capacity;
        while (End > 0 && (static_cast<unsigned char>(Field[End]) & 0xC0) == 0x80) {
            --End;
        }
    }
    return Field.substr(0, End);
}

// Walks a chain from its embedded element, appending each element's address
// and mask. The walk ends at an empty link or one that points back to the
// element itself; it also ends at a link to an element already taken or
// outside the chain, so a damaged chain can neither loop nor read astray.
void ReadChain(const TIpAddrChain& Chain, TStringList& Addresses, TStringList& Masks) {
    if (Chain.Nodes.empty()) {
        // The embedded element exists in every record; here it is empty.
        Addresses.emplace_back();
        Masks.emplace_back();
        return;
    }
    std::set<int> Taken;
    int Current = 0;
    for (;;) {
        const TIpAddrString& Node = Chain.Nodes[static_cast<std::size_t>(Current)];
        Addresses.push_back(Node.IpAddress);
        Masks.push_back(Node.IpMask);
        Taken.insert(Current);
        const int Next = Node.Next;
        if (Next == TIpAddrString::NoLink || Next == Current || Next < 0 ||
            static_cast<std::size_t>(Next) >= Chain.Nodes.size() || Taken.count(Next) != 0) {
            break;
        }
        Current = Next;
    }
}

char LowerAscii(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

bool SameTextAscii(const std::string& A, const std::string& B) {
    if (A.size() != B.size()) {
        return false;
    }
    for (std::size_t I = 0; I < A.size(); ++I) {
        if (LowerAscii(A[I]) != LowerAscii(B[I])) {
            return false;
        }
    }
    return true;
}

} // namespace

TAdapterType AdapterTypeOf(std::uint32_t InterfaceType) {
    switch (InterfaceType) {
    case 6:
        return atEthernet;
    case 9:
        return atTokenRing;
    case 15:
        return atFDDI;
    case 23:
        return atPPP;
    case 24:
        return atLoopback;
    case 28:
        return atSlip;
    case 71:
        return atWirelesss;
    default:
        return atOther;
    }
}

std::string TrimBlanks(const std::string& Text) {
    std::size_t First = 0;
    std::size_t Last = Text.size();
    while (First < Last && static_cast<unsigned char>(Text[First]) <= ' ') {
        ++First;
    }
    while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= ' ') {
        --Last;
    }
    return Text.substr(First, Last - First);
}

std::string HardwareAddressText(const std::uint8_t* Bytes, std::uint32_t Length) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    const std::uint32_t Count =
        Length < MaxAdapterAddressLength ? Length : std::uint32_t{MaxAdapterAddressLength};
    std::string Text;
    for (std::uint32_t I = 0; I < Count; ++I) {
        Text += Digits[Bytes[I] >> 4];
        Text += Digits[Bytes[I] & 0x0F];
        Text += ':';
    }
    if (!Text.empty()) {
        Text.pop_back();
    }
    return Text;
}

TNetworkCards::TNetworkCards(IAdapterSource& Source) : FSource(Source) {
    Refresh();
}

TNetworkCards::~TNetworkCards() {
    ClearAdapters();
}

void TNetworkCards::ClearAdapters() {
    FAdapters.clear();
}

void TNetworkCards::Refresh() {
    ClearAdapters();
    std::vector<TRawAdapterInfo> Raw;
    if (!FSource.ListAdapters(Raw)) {
        return;
    }
    for (const TRawAdapterInfo& Info : Raw) {
        // Count and Adapters address the inventory with 16-bit numbers; an
        // adapter beyond their reach could never be shown or chosen.
        if (FAdapters.size() >= 0xFFFF) {
            break;
        }
        TAdapter Adapter;
        Adapter.Name = TrimBlanks(FieldText(Info.AdapterName, MaxAdapterNameLength));
        Adapter.Description = TrimBlanks(FieldText(Info.Description, MaxAdapterDescriptionLength));
        Adapter.Type = AdapterTypeOf(Info.Type);
        Adapter.Address = HardwareAddressText(Info.Address.data(), Info.AddressLength);
        Adapter.DHCPEnabled = Info.DhcpEnabled != 0;
        Adapter.HaveWINS = Info.HaveWins != 0;
        ReadChain(Info.IpAddressList, Adapter.IPAddress, Adapter.IPAddressMask);
        ReadChain(Info.GatewayList, Adapter.GatewayIPAddress, Adapter.GatewayIPAddressMask);
        ReadChain(Info.DhcpServer, Adapter.DHCPIPAddress, Adapter.DHCPIPAddressMask);
        ReadChain(Info.PrimaryWinsServer, Adapter.PrimaryWINSIPAddress,
                  Adapter.PrimaryWINSIPAddressMask);
        ReadChain(Info.SecondaryWinsServer, Adapter.SecondaryWINSIPAddress,
                  Adapter.SecondaryWINSIPAddressMask);

        TIfRow Row;
        Row.Index = Info.Index;
        if (FSource.GetIfEntry(Info.Index, Row)) {
            Adapter.Speed = Row.Speed;
            Adapter.MTU = Row.Mtu;
            Adapter.AdministrationStatus = Row.AdminStatus;
            Adapter.OperationalStatus = Row.OperStatus;
        }
        FAdapters.push_back(std::move(Adapter));
    }
}

TAdapter TNetworkCards::Adapters(std::uint16_t Index) const {
    if (Index >= FAdapters.size()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    }
    return FAdapters[Index];
}

int TNetworkCards::Find(const std::string& AName) const {
    for (std::size_t I = 0; I < FAdapters.size(); ++I) {
        if (SameTextAscii(FAdapters[I].Name, AName)) {
            return static_cast<int>(I);
        }
    }
    return -1;
}

} // namespace zovorad
