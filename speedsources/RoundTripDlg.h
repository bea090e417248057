// The round-trip dialog: the user names a host (and a port); OK opens a few
// TCP connections to it one after another and offers the median time of
// their handshakes, the round trip of the way to that host.
#pragma once

#include "core/RoundTripProbe.h"
#include "forms/Controls.h"

#include <atomic>
#include <cstdint>
#include <functional>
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
// given). Nothing, and Problem set to the message for the user, when the
// text names no host or a port outside 1 to 65535.
std::optional<TProbeTarget> ParseProbeTarget(const std::string& Text, std::string& Problem);

// "host port 22", "[::1] port 8080".
std::string ProbeTargetText(const TProbeTarget& Target);

// Tells the progress window how far a measurement has come: Done of the
// connections have been tried, the last one's handshake took LastText
// ("0.8 ms", or what went wrong).
using TProbeReport = std::function<void(int Done, const std::string& LastText)>;

// Runs the connections without freezing the window. A front end runs Work on
// a worker thread while a progress window shows Message, the progress that
// Work reports out of Steps, and Cancel, which sets the flag handed to Work.
// Run returns once Work has ended and passes on what Work threw; when the
// user cancelled and Work returned normally all the same, Run throws EAbort.
class IProbeRunner {
public:
    virtual ~IProbeRunner() = default;
    virtual void Run(const std::string& Message, int Steps,
                     const std::function<void(const std::atomic<bool>& Cancel,
                                              const TProbeReport& Report)>& Work) = 0;
};

// The median of Values (the mean of the middle two for an even count); 0
// for none.
Extended Median(std::vector<Extended> Values);

class TRoundTripDialog : public TForm {
public:
    // The connections opened one after another for one measurement.
    static constexpr int Connections = 5;

    // Probe times the handshakes; Runner shows them. Everything must
    // outlive the dialog.
    TRoundTripDialog(IModalHost& Host, IMessageBoxes& Boxes, IRoundTripProbe& Probe,
                     IProbeRunner& Runner);

    TLabel lblHost;
    TEdit edtHost;
    TLabel lblExplanation;       // what OK does
    TButton btnOk{this}; // default (Enter); closes only after a measurement
    TButton btnCancel{this};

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
    IProbeRunner& FRunner;
    Extended FMilliseconds = 0;
    std::vector<Extended> FHandshakes;
};

} // namespace zovorad
