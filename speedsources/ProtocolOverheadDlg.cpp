/*
 * Works out what share of an Ethernet frame is left for TCP data after the headers, and offers it
 * as the network efficiency. The controls are the only store of the input: Link reads them into a
 * TLinkFraming, FrameShare counts bytes, and Recalculate puts the outcome into FEfficiency, the
 * labels and the state of OK. A change to any input runs that path again. LinkFramingText and
 * LinkFramingFromText turn the same settings into a short line of text and back.
 */
#include "speedsources/ProtocolOverheadDlg.h"

#include "core/NumberTexts.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace zovorad {

namespace {

constexpr int VlanTag = 4;
constexpr int PppoeHeader = 8;
constexpr int WireGuardOverIpv4 = 60; // outer IPv4 20, UDP 8, WireGuard 32
constexpr int WireGuardOverIpv6 = 80; // outer IPv6 40, UDP 8, WireGuard 32
constexpr int TcpHeader = 20;
constexpr int TcpTimestampsOption = 12;

// Fixed header sizes, without IPv4 options or IPv6 extension headers.
int IpHeader(TIpVersion Ip) {
    return Ip == TIpVersion::V6 ? 40 : 20;
}

// A number in the locale's decimal separator: "94.15" or "94,15".
std::string LocalFixed(Extended Value, int Decimals, const TLocaleSeparators& Locale) {
    std::string Text = FormatFixed(Value, Decimals);
    if (const std::size_t Point = Text.find('.'); Point != std::string::npos) {
        Text.replace(Point, 1, Locale.Decimal);
    }
    return Text;
}

} // namespace

Extended TFrameShare::Percent() const {
    // Returns 0 instead of a negative share or a division by zero. The cast comes first, so the
    // multiplication and division are not done in integers.
    return Data > 0 && Wire > 0 ? static_cast<Extended>(Data) * 100 / Wire : 0;
}

int MinimumMtu(TIpVersion Ip) {
    return Ip == TIpVersion::V6 ? 1280 : 68;
}

// A VLAN tag travels outside the MTU and so enlarges Wire, while PPPoE and WireGuard take their
// bytes from inside it and shrink Data. With MTU 1500, IPv4 and timestamps, Data is 1500 - 20 - 20
// - 12 = 1448; PPPoE lowers it to 1440, and a VLAN tag leaves it at 1448 but adds 4 to Wire.
TFrameShare FrameShare(const TLinkFraming& Link) {
    TFrameShare Share;
    Share.Wire = Link.Mtu + EthernetFraming + (Link.Tunnel == TTunnel::Vlan ? VlanTag : 0);
    int Packet = Link.Mtu;
    if (Link.Tunnel == TTunnel::Pppoe) {
        Packet -= PppoeHeader;
    } else if (Link.Tunnel == TTunnel::WireGuard) {
        // Link.Ip stands for both the outer and the inner packet: over IPv6, 1500 loses 80 here
        // and another 40 for the inner header below.
        Packet -= Link.Ip == TIpVersion::V6 ? WireGuardOverIpv6 : WireGuardOverIpv4;
    }
    // May be zero or negative for a small MTU; callers must check before showing it.
    Share.Data =
        Packet - IpHeader(Link.Ip) - TcpHeader - (Link.TcpTimestamps ? TcpTimestampsOption : 0);
    return Share;
}

TProtocolOverheadDialog::TProtocolOverheadDialog(IModalHost& Host, const TLocaleSeparators& Locale)
    : TForm(Host), edtMtu(FControls, Locale, TValueKind::Whole, 0), FLocale(Locale) {
    Caption = "Protocol overhead";
    ClientWidth = 282;
    ClientHeight = 206;

    const auto Row = [](TLabel& Label, const char* LabelName, const char* LabelCaption,
                        TControl& Control, const char* Name, int Top, int Tab) {
        SetupLabel(Label, LabelName, LabelCaption, 8, Top + 3, 130, 13, &Control);
        SetupControl(Control, Name, 150, Top, 124, 21, Tab);
    };
    Row(lblMtu, "lblMtu", "&MTU (bytes):", edtMtu, "edtMtu", 8, 0);
    // The field accepts values below MinimumMtu on purpose of the display: Recalculate answers
    // them with a message and disables OK.
    edtMtu.SetMinValue(0);
    edtMtu.SetMaxValue(65535);
    edtMtu.Increment = 1;
    edtMtu.SetValue(1500);
    edtMtu.AccessibleDescription =
        "The largest IP packet that the link carries: 1500 on most Ethernet, 9000 with jumbo "
        "frames";
    edtMtu.OnChange = [this] { Recalculate(); };

    Row(lblIpVersion, "lblIpVersion", "&IP version:", cbIpVersion, "cbIpVersion", 35, 1);
    cbIpVersion.AddItem("IPv4");
    cbIpVersion.AddItem("IPv6");
    cbIpVersion.SetItemIndex(0);
    cbIpVersion.AccessibleName = "IP version";
    cbIpVersion.OnChange = [this] { Recalculate(); };

    SetupCaptioned(chkTcpTimestamps, "chkTcpTimestamps", "TCP &timestamps (Linux's default)", 8, 62,
                   266, 17, 2);
    chkTcpTimestamps.SetChecked(true);
    chkTcpTimestamps.OnClick = [this] { Recalculate(); };

    Row(lblTunnel, "lblTunnel", "T&unnel:", cbTunnel, "cbTunnel", 85, 3);
    // The order must follow the numeric values of TTunnel, because Link and SetLink convert
    // between item index and enumerator by a cast.
    for (const char* Tunnel : {"None", "VLAN", "PPPoE", "WireGuard"}) {
        cbTunnel.AddItem(Tunnel);
    }
    cbTunnel.SetItemIndex(0);
    cbTunnel.AccessibleName = "Tunnel";
    cbTunnel.AccessibleDescription = "A VLAN tag adds 4 bytes to each frame, PPPoE 8, WireGuard "
                                     "60 over IPv4 and 80 over IPv6";
    cbTunnel.OnChange = [this] { Recalculate(); };

    SetupLabel(lblEfficiencyCaption, "lblEfficiencyCaption", "Left for data:", 8, 117, 130, 13);
    SetupControl(lblEfficiency, "lblEfficiency", 150, 117, 124, 13);
    lblEfficiency.Bold = true;
    SetupControl(lblFrame, "lblFrame", 8, 136, 266, 13);
    SetupControl(lblApplied, "lblApplied", 8, 153, 266, 13);

    SetupDialogButtons(btnOk, btnCancel, 175);
    btnOk.TabOrder = 4;
    btnCancel.TabOrder = 5;

    // Fills the result labels and sets the state of OK for the defaults above.
    Recalculate();
}

int TProtocolOverheadDialog::WholePercent() const {
    // Rounds to the nearest whole number, halves away from zero: 94.15 gives 94 and 94.5 gives 95.
    return static_cast<int>(std::lround(static_cast<double>(FEfficiency)));
}

TLinkFraming TProtocolOverheadDialog::Link() const {
    TLinkFraming Link;
    Link.Mtu = static_cast<int>(edtMtu.AsInteger());
    Link.Ip = cbIpVersion.ItemIndex() == 1 ? TIpVersion::V6 : TIpVersion::V4;
    Link.TcpTimestamps = chkTcpTimestamps.Checked();
    const int Tunnel = cbTunnel.ItemIndex();
    // An index outside 1 to 3, such as that of a list without a selection, becomes None rather
    // than an invalid enumerator.
    Link.Tunnel = Tunnel >= 1 && Tunnel <= 3 ? static_cast<TTunnel>(Tunnel) : TTunnel::None;
    return Link;
}

void TProtocolOverheadDialog::SetLink(const TLinkFraming& Link) {
    edtMtu.SetValue(Link.Mtu);
    cbIpVersion.SetItemIndex(Link.Ip == TIpVersion::V6 ? 1 : 0);
    chkTcpTimestamps.SetChecked(Link.TcpTimestamps);
    cbTunnel.SetItemIndex(static_cast<int>(Link.Tunnel));
    // Brings the labels and OK in line once all four inputs hold their new values.
    Recalculate();
}

// Writes MTU, IP version, timestamps flag and tunnel number, separated by spaces: the defaults
// give "1500 4 1 0". LinkFramingFromText expects this order, so the two must change together.
std::string LinkFramingText(const TLinkFraming& Link) {
    return std::to_string(Link.Mtu) + (Link.Ip == TIpVersion::V6 ? " 6 " : " 4 ") +
           (Link.TcpTimestamps ? "1 " : "0 ") + std::to_string(static_cast<int>(Link.Tunnel));
}

std::optional<TLinkFraming> LinkFramingFromText(std::string_view Text) {
    std::istringstream In{std::string(Text)};
    // Keeps the digit grouping of a global locale from affecting how the numbers are read.
    In.imbue(std::locale::classic());
    long Mtu = 0;
    int Ip = 0;
    int Timestamps = 0;
    int Tunnel = 0;
    std::string Rest;
    // Rest is read only after all four numbers; if that succeeds, something follows them and the
    // text is refused, as with "1500 4 1 0 x". Trailing spaces are accepted. The range checks come
    // before the narrowing and enum casts below, so "70000 4 1 0" is refused, not cut down.
    if (!(In >> Mtu >> Ip >> Timestamps >> Tunnel) || (In >> Rest) || Mtu < 0 || Mtu > 65535 ||
        (Ip != 4 && Ip != 6) || (Timestamps != 0 && Timestamps != 1) || Tunnel < 0 ||
        Tunnel > static_cast<int>(TTunnel::WireGuard)) {
        return std::nullopt;
    }
    return TLinkFraming{static_cast<int>(Mtu), Ip == 6 ? TIpVersion::V6 : TIpVersion::V4,
                        Timestamps == 1, static_cast<TTunnel>(Tunnel)};
}

void TProtocolOverheadDialog::Recalculate() {
    const TLinkFraming Current = Link();
    const TFrameShare Share = FrameShare(Current);
    const int Minimum = MinimumMtu(Current.Ip);
    // Tested before the room for data, since a frame can have room and still be too small: IPv6
    // with an MTU of 1000 would leave 928 bytes with timestamps, but needs 1280. The next case
    // catches a valid MTU used up by headers, such as 100 over WireGuard on IPv4: 100 - 60 - 20 -
    // 20 - 12 = -12.
    if (Current.Mtu < Minimum) {
        FEfficiency = 0;
        lblEfficiency.SetCaption("-");
        lblFrame.SetCaption("The MTU of " +
                            std::string(Current.Ip == TIpVersion::V6 ? "IPv6" : "IPv4") +
                            " is at least " + std::to_string(Minimum) + " bytes.");
    } else if (Share.Data <= 0) {
        FEfficiency = 0;
        lblEfficiency.SetCaption("-");
        lblFrame.SetCaption("This MTU leaves no room for data.");
    } else {
        FEfficiency = Share.Percent();
        lblEfficiency.SetCaption(LocalFixed(FEfficiency, 2, FLocale) + " %");
        lblFrame.SetCaption(std::to_string(Share.Data) + " of " + std::to_string(Share.Wire) +
                            " bytes per frame are data");
    }
    // Both failing cases above set FEfficiency to 0, which here empties the text and disables OK.
    lblApplied.SetCaption(FEfficiency > 0 ? "OK sets the network efficiency to " +
                                                std::to_string(WholePercent()) + " %."
                                          : std::string());
    btnOk.SetEnabled(FEfficiency > 0);
}

} // namespace zovorad
