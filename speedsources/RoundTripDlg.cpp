/*
 * Turns a typed text into a host and port, times TCP handshakes to it through the probe and keeps
 * their median in milliseconds. A click on OK parses the text first, then makes the connections
 * inside the runner's work function, which collects times and a first failure in locals of the
 * click handler. The dialog's fields change only after a run that was neither cancelled nor failed
 * at its first connection, so a dialog that stays open keeps what it had. The number of
 * connections is planned anew after each attempt.
 */
#include "speedsources/RoundTripDlg.h"

#include "core/Errors.h"
#include "core/NumberTexts.h"
#include "core/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace zovorad {

namespace {

// The port of a scheme that a whole address may begin with; 0: none known.
std::uint16_t SchemePort(const std::string& Scheme) {
    // The comparison is exact, so the caller must pass the scheme in lower case.
    if (Scheme == "http") {
        return 80;
    }
    if (Scheme == "https") {
        return 443;
    }
    if (Scheme == "ssh" || Scheme == "sftp" || Scheme == "scp" || Scheme == "rsync+ssh") {
        return 22;
    }
    if (Scheme == "rsync") {
        return 873;
    }
    // 0 is free to mean "none known" because ParsePort refuses it as a port.
    return 0;
}

constexpr const char* PortProblem = "The port must be a whole number from 1 to 65535.";

// A port is written as digits alone: no sign, no spaces.
bool ParsePort(const std::string& Text, std::uint16_t& Port) {
    // all_of is also true for an empty text, which is why emptiness is tested again below.
    const bool Digits = std::all_of(Text.begin(), Text.end(),
                                    [](unsigned char C) { return std::isdigit(C) != 0; });
    if (!Digits) {
        return false;
    }
    unsigned Value = 0;
    const char* End = Text.data() + Text.size();
    const auto [Stop, Error] = std::from_chars(Text.data(), End, Value);
    // A number too large for unsigned comes back as an error, 65536 fails the range. Port stays
    // untouched on each refusal.
    if (Text.empty() || Error != std::errc() || Stop != End || Value < 1 || Value > 65535) {
        return false;
    }
    Port = static_cast<std::uint16_t>(Value);
    return true;
}

} // namespace

std::optional<TProbeTarget> ParseProbeTarget(const std::string& Text, std::string& Problem) {
    std::string Rest(TrimSpace(Text, " \t\n\v\f\r"));
    TProbeTarget Target{{}, DefaultProbePort};
    if (const std::size_t Scheme = Rest.find("://"); Scheme != std::string::npos) {
        const std::string Name = LowerAscii(Rest.substr(0, Scheme));
        Target.Port = SchemePort(Name);
        if (Target.Port == 0) {
            Problem = "Addresses beginning with " + Name +
                      ":// have no known port; please type the host and its port (host:port).";
            return std::nullopt;
        }
        Rest = Rest.substr(Scheme + 3);
        // The path goes before the search for '@' and ':', which may both occur in it. Without a
        // path the search gives npos and the whole rest stays.
        Rest = Rest.substr(0, Rest.find_first_of("/?#"));
    }
    // A user before the host (me@host, ssh://me@host:2222) is not needed.
    if (const std::size_t At = Rest.rfind('@'); At != std::string::npos) {
        Rest = Rest.substr(At + 1);
    }
    std::string Port;
    bool HasPort = false;
    if (!Rest.empty() && Rest.front() == '[') {
        const std::size_t Close = Rest.find(']');
        if (Close == std::string::npos) {
            Problem = "The closing bracket of the address is missing: an IPv6 address with a "
                      "port is written [address]:port, as in [::1]:8080.";
            return std::nullopt;
        }
        // For "[::1]:8080" Close is 4, so three characters, "::1", are the host and ":8080" is
        // left over.
        Target.Host = Rest.substr(1, Close - 1);
        const std::string After = Rest.substr(Close + 1);
        if (!After.empty()) {
            if (After.front() != ':') {
                Problem = "After the closing bracket only a colon and a port may follow, as in "
                          "[::1]:8080.";
                return std::nullopt;
            }
            // "[::1]:" leaves an empty port here, which ParsePort then refuses.
            Port = After.substr(1);
            HasPort = true;
        }
    } else if (std::count(Rest.begin(), Rest.end(), ':') == 1) {
        const std::size_t Colon = Rest.find(':');
        Target.Host = Rest.substr(0, Colon);
        Port = Rest.substr(Colon + 1);
        HasPort = true;
    } else {
        // No colon, or an IPv6 address of several, without a port.
        Target.Host = Rest;
    }
    // scp's "host:path" names a path after the colon, not a port: SSH's
    // port it is. A path starts with a letter, '/', '~' or '.'; anything
    // else there ("-1", "+80") is a port, and must be one.
    const auto StartsPath = [](unsigned char C) {
        return std::isalpha(C) != 0 || C == '/' || C == '~' || C == '.';
    };
    // HasPort implies that Rest is not empty, so front() is valid. Brackets are excluded because
    // only a port may follow them.
    const bool PathAfterColon = HasPort && !Port.empty() && Rest.front() != '[' &&
                                StartsPath(static_cast<unsigned char>(Port.front()));
    if (PathAfterColon) {
        // Target.Port keeps what it was set to above: the default, or the port of the scheme.
        HasPort = false;
    }
    if (HasPort && !ParsePort(Port, Target.Port)) {
        Problem = PortProblem;
        return std::nullopt;
    }
    // The ends were trimmed at the start, so this finds blanks inside the host or after a removed
    // user, as in "me@ host".
    const bool Blank = std::any_of(Target.Host.begin(), Target.Host.end(),
                                   [](unsigned char C) { return std::isspace(C) != 0; });
    if (Target.Host.empty() || Blank) {
        Problem = Target.Host.empty()
                      ? "Please type a host name or address, optionally with a port (host:port)."
                      : "A host name holds no spaces.";
        return std::nullopt;
    }
    return Target;
}

std::string ProbeTargetText(const TProbeTarget& Target) {
    const bool V6 = Target.Host.find(':') != std::string::npos;
    return (V6 ? "[" + Target.Host + "]" : Target.Host) + " port " + std::to_string(Target.Port);
}

// Takes a copy, so sorting leaves the caller's list in the order made. For 10, 1, 3, 2 the sorted
// list is 1, 2, 3, 10, Middle is 2 and the result (2 + 3) / 2 = 2.5.
Extended Median(std::vector<Extended> Values) {
    if (Values.empty()) {
        return 0;
    }
    std::sort(Values.begin(), Values.end());
    const std::size_t Middle = Values.size() / 2;
    return Values.size() % 2 == 1 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

TRoundTripDialog::TRoundTripDialog(IModalHost& Host, IMessageBoxes& Boxes, IRoundTripProbe& Probe,
                                   IWorkRunner& Runner, std::string* LastHost)
    : TForm(Host), FBoxes(Boxes), FProbe(Probe), FRunner(Runner), FLastHost(LastHost) {
    Caption = "Measure round trip";
    ClientWidth = 282;
    ClientHeight = 118;

    SetupLabel(lblHost, "lblHost", "&Host, or host:port (port 22 when none is given):", 8, 8, 266,
               13, &edtHost);
    SetupControl(edtHost, "edtHost", 8, 24, 266, 21, 0);
    edtHost.OnChange = [this] { edtHostChange(); };
    edtHost.AccessibleDescription =
        "A host name or address; an IPv6 address with a port is written [::1]:8080";

    SetupControl(lblExplanation, "lblExplanation", 8, 53, 266, 26);
    lblExplanation.Caption = "OK times the handshakes of " + std::to_string(MinConnections) +
                             " to " + std::to_string(MaxConnections) +
                             " TCP connections, a second's worth, and takes their median.";

    // OK carries no result of its own: btnOkClick decides whether the dialog may close.
    SetupDialogButtons(btnOk, btnCancel, 87, TModalResult::None);
    btnOk.TabOrder = 1;
    btnOk.OnClick = [this] { btnOkClick(); };
    btnCancel.TabOrder = 2;

    if (FLastHost != nullptr) {
        edtHost.SetText(*FLastHost);
    }
    // Sets the first state of OK also when there is no last host and the field stays empty.
    edtHostChange();
}

void TRoundTripDialog::edtHostChange() {
    // A text of spaces alone enables OK too; ParseProbeTarget then trims it to nothing and asks
    // for a host.
    btnOk.SetEnabled(!edtHost.Text().empty());
}

std::string TRoundTripDialog::FailureText(const std::string& ProbeText) {
    return "Cannot measure the round trip: no connection was made.\r\n" + ProbeText;
}

// Five handshakes in 0.4 s have a mean of 0.08 s, so 12 fit in the second; in 2 s only 2 would fit
// and the minimum of 5 holds; in 0.01 s 500 would fit and the maximum of 21 holds.
int TRoundTripDialog::PlannedConnections(int Made, Extended Seconds) {
    if (Made <= 0) {
        return MinConnections;
    }
    const Extended Mean = Seconds / Made;
    // A clock too coarse to see the handshakes gives a mean of 0, which must not become a divisor.
    const Extended Fit = Mean > 0 ? std::floor(ConnectionSeconds / Mean) : MaxConnections;
    // Clamped before the cast, since a tiny mean can give a number beyond the range of int.
    const int Planned = static_cast<int>(
        std::clamp<Extended>(Fit, MinConnections, MaxConnections));
    // When later handshakes are slower the plan can shrink below what is already done; it then
    // stops at Made.
    return std::max(Planned, Made);
}

void TRoundTripDialog::btnOkClick() {
    ModalResult = TModalResult::None;
    std::string Problem;
    const std::optional<TProbeTarget> Target = ParseProbeTarget(edtHost.Text(), Problem);
    if (!Target) {
        ShowDefaultError(FBoxes, Problem);
        return;
    }
    std::vector<Extended> Handshakes;
    std::optional<std::string> Failure;
    try {
        TWorkView View;
        View.Title = "Measuring round trip";
        View.Message = "Connecting to " + ProbeTargetText(*Target) + "...";
        View.Rows = {{.Name = "lblConnections", .Caption = "Connections:", .IsPath = false},
                     {.Name = "lblLastHandshake", .Caption = "Last handshake:", .IsPath = false}};
        const auto Progress = [](int Done, int Planned, const std::string& Last) {
            // Planned starts at MinConnections and never falls below it, so the division is by at
            // least 5.
            return TWorkProgress{{std::to_string(Done) + " of " + std::to_string(Planned), Last},
                                 Done * 100 / Planned};
        };
        FRunner.Run(View, [&](TWorkContext& Context) {
            int Planned = MinConnections;
            Extended Seconds = 0;
            bool Failed = false;
            Context.Report(Progress(0, Planned, "-"));
            for (int Done = 1; Done <= Planned; ++Done) {
                std::string Last;
                try {
                    const double Took =
                        FProbe.Handshake(Target->Host, Target->Port, Context.CancelFlag());
                    // The sum stays in seconds for the plan, while the list holds milliseconds for
                    // the user.
                    Seconds += Took;
                    Handshakes.push_back(static_cast<Extended>(Took) * 1000);
                    Last = FormatFixed(Handshakes.back(), 1) + " ms";
                } catch (const EProbeError& Error) {
                    // The first connection tells whether there is anything to
                    // measure; a later one that fails only leaves its
                    // handshake out, and ends the measurement at the least
                    // count (the next might wait as long).
                    if (Handshakes.empty()) {
                        Failure = Error.what();
                        return;
                    }
                    Failed = true;
                    Last = Error.what();
                }
                // Failed stays set, so the plan no longer grows: a failure at the third connection
                // still allows five attempts, one at the eighth sets Planned to 8 and ends the
                // loop.
                Planned = Failed ? std::max(Done, MinConnections)
                                 : PlannedConnections(static_cast<int>(Handshakes.size()), Seconds);
                Context.Report(Progress(Done, Planned, Last));
            }
        });
    } catch (const EAbort&) {
        return; // cancelled: nothing changes, nothing to explain
    }
    if (Failure) {
        FBoxes.MessageBox(FailureText(*Failure), ApplicationTitle, TMsgIcon::Error);
        return;
    }
    // At least one time is in the list here, because a failed first connection has returned above.
    FHandshakes = std::move(Handshakes);
    FMilliseconds = Median(FHandshakes);
    // Kept as typed rather than as parsed, so that a user or port in it comes back as well.
    if (FLastHost != nullptr) {
        *FLastHost = edtHost.Text();
    }
    ModalResult = TModalResult::Ok;
}

} // namespace zovorad
