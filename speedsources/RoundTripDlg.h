// The round-trip dialog: the user names a host (and a port); OK opens TCP
// connections to it one after another, about a second's worth, and offers
// the median time of their handshakes, the round trip of the way to that
// host.
#pragma once

#include "core/RoundTripProbe.h"
#include "forms/Controls.h"
#include "forms/WorkRunner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zovorad {

// A host and a TCP port to time the handshake with.
struct TProbeTarget {
    std::string Host; // a name, or an IPv4 or IPv6 address without brackets
    std::uint16_t Port = 0;
    bool operator==(const TProbeTarget&) const = default;
};

// The port taken when the text names none: SSH's, the way most copies go.
inline constexpr std::uint16_t DefaultProbePort = 22;

// The host and port that a typed text names: "host", "host:port", an IPv6
// address alone ("fe80::1") or in brackets with a port ("[::1]:8080"), a
// user before the host ("me@host") or a whole address with a scheme
// ("https://host/file": the scheme's port, 80, 443 or 22, unless one is
// given). A port is 1 to 65535 written as digits; after a single colon
// anything that does not start a path (scp's "host:path": a letter, '/',
// '~' or '.') must be one. Nothing, and Problem set to the message for the
// user, when the text names no host or no such port.
std::optional<TProbeTarget> ParseProbeTarget(const std::string& Text, std::string& Problem);

// "host port 22", "[::1] port 8080".
std::string ProbeTargetText(const TProbeTarget& Target);

// The median of Values (the mean of the middle two for an even count); 0
// for none.
Extended Median(std::vector<Extended> Values);

class TRoundTripDialog : public TForm {
public:
    // The connections opened one after another for one measurement: as
    // many as take about ConnectionSeconds together, at least
    // MinConnections and at most MaxConnections. A near host's handshakes
    // scatter by as much as they take (a late wake-up, a busy processor),
    // and one of 2 ms counts a thousand times in a thousand small files:
    // the median of many is steadier, and on a near host they cost
    // nothing. A distant one keeps the five.
    static constexpr int MinConnections = 5;
    static constexpr int MaxConnections = 21;
    static constexpr Extended ConnectionSeconds = 1;

    // How many connections a measurement makes once Made handshakes took
    // Seconds together: as many as fit in ConnectionSeconds at their mean,
    // within the bounds above, and never fewer than Made.
    static int PlannedConnections(int Made, Extended Seconds);

    // Probe times the handshakes; Runner shows them. LastHost, when given,
    // is the text of the last host measured: the dialog opens with it and
    // writes it after a measurement, so that the next opening offers the
    // same host again (its owner keeps it for the run, never stored).
    // Everything must outlive the dialog.
    TRoundTripDialog(IModalHost& Host, IMessageBoxes& Boxes, IRoundTripProbe& Probe,
                     IWorkRunner& Runner, std::string* LastHost = nullptr);

    TListed<TLabel> lblHost{FControls};
    TListed<TEdit> edtHost{FControls};
    TListed<TLabel> lblExplanation{FControls}; // what OK does
    TListed<TButton> btnOk{FControls, this};   // default (Enter); closes only after a measurement
    TListed<TButton> btnCancel{FControls, this};

    // After a true Execute: the median handshake time in milliseconds, and
    // the time of each handshake that was made, in the order made.
    // Otherwise 0 and none.
    Extended Milliseconds() const { return FMilliseconds; }
    const std::vector<Extended>& Handshakes() const { return FHandshakes; }

    // OK is enabled exactly while the host is not empty.
    void edtHostChange();
    // Measures the host; closes the dialog with OK when at least one
    // connection was made, otherwise explains why not and stays open.
    void btnOkClick();

    // The message shown when no connection was made.
    static std::string FailureText(const std::string& ProbeText);

private:
    IMessageBoxes& FBoxes;
    IRoundTripProbe& FProbe;
    IWorkRunner& FRunner;
    std::string* FLastHost;
    Extended FMilliseconds = 0;
    std::vector<Extended> FHandshakes;
};

} // namespace zovorad
