// The protocol overhead dialog: from the link's MTU, the IP version, TCP
// timestamps and a tunnel it computes the share of the bandwidth that is
// left for the data of a TCP transfer in full-sized frames on Ethernet, and
// offers it as the network efficiency.
#pragma once

#include "forms/Controls.h"

#include <optional>
#include <string>
#include <string_view>

#include <cstdint>

namespace zovorad {

enum class TIpVersion : std::uint8_t { V4, V6 };
enum class TTunnel : std::uint8_t { None, Vlan, Pppoe, WireGuard };

// What a link puts around the data.
struct TLinkFraming {
    int Mtu = 1500; // the largest IP packet that the link carries, in bytes
    TIpVersion Ip = TIpVersion::V4;
    bool TcpTimestamps = true; // on by default on Linux
    TTunnel Tunnel = TTunnel::None;
};

// One full frame: the bytes of data it carries and the bytes it takes on the
// wire.
struct TFrameShare {
    int Data = 0;
    int Wire = 0;
    // Data of Wire in percent; 0 when the frame carries no data.
    Extended Percent() const;
};

// A link as a line of text that the settings keep ("1500 4 1 0": the MTU,
// the IP version, timestamps on or off, the tunnel's number), and back:
// nothing for a text that names no link the dialog can show.
std::string LinkFramingText(const TLinkFraming& Link);
std::optional<TLinkFraming> LinkFramingFromText(std::string_view Text);

// Bytes per frame that Ethernet adds on the wire around the MTU: header 14,
// check sum 4, preamble 8, gap between frames 12.
inline constexpr int EthernetFraming = 38;

// The smallest MTU that the IP version allows.
int MinimumMtu(TIpVersion Ip);

// The frame of a full TCP segment: a VLAN tag adds 4 bytes to the frame; a
// PPPoE header (8 bytes) and WireGuard (60 bytes over IPv4, 80 over IPv6,
// carried over the same IP version as the data) take their bytes from the
// MTU; the IP header (20 or 40 bytes) and the TCP header (20 bytes, 32 with
// timestamps) take theirs from what is left. Data is 0 or less when the MTU
// leaves no room for data.
TFrameShare FrameShare(const TLinkFraming& Link);

class TProtocolOverheadDialog : public TForm {
public:
    TProtocolOverheadDialog(IModalHost& Host, const TLocaleSeparators& Locale);

    TListed<TLabel> lblMtu{FControls};
    TListed<TNumericField> edtMtu;
    TListed<TLabel> lblIpVersion{FControls};
    TListed<TComboBox> cbIpVersion{FControls}; // "IPv4", "IPv6"
    TListed<TCheckBox> chkTcpTimestamps{FControls};
    TListed<TLabel> lblTunnel{FControls};
    TListed<TComboBox> cbTunnel{FControls}; // "None", "VLAN", "PPPoE", "WireGuard"
    TListed<TLabel> lblEfficiencyCaption{FControls};
    TListed<TLabel> lblEfficiency{FControls}; // "94.15 %", or why there is none
    TListed<TLabel> lblFrame{FControls};      // "1448 of 1538 bytes per frame are data"
    TListed<TLabel> lblApplied{FControls};    // "OK sets the network efficiency to 94 %."
    TListed<TButton> btnOk{FControls, this};  // enabled while there is an efficiency
    TListed<TButton> btnCancel{FControls, this};

    // The link as the controls describe it, and the controls set to Link.
    TLinkFraming Link() const;
    void SetLink(const TLinkFraming& Link);
    // The share of the bandwidth left for data, in percent, as lblEfficiency
    // shows it; 0 while the controls describe no usable link.
    Extended Efficiency() const { return FEfficiency; }
    // The efficiency as the window's field takes it: in whole percent, the
    // nearest one (94.15 % gives 94).
    int WholePercent() const;

    // Every change of a control shows the new efficiency at once.
    void Recalculate();

private:
    const TLocaleSeparators& FLocale;
    Extended FEfficiency = 0;
};

} // namespace zovorad
