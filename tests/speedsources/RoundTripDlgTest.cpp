// The round-trip dialog over a probe and a progress window played by the
// test.
#include "speedsources/RoundTripDlg.h"

#include "tests/forms/WorkFakes.h"
#include "tests/speedsources/RoundTripFakes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace zovorad::test {
namespace {

// What a typed text names, and what is refused with which message.
TEST(ProbeTarget, HostsPortsAndAddresses) {
    const struct {
        const char* Text;
        TProbeTarget Target;
    } Named[] = {
        {"backup.example", {"backup.example", 22}},
        {"  backup.example:2222 ", {"backup.example", 2222}},
        {"192.0.2.7:80", {"192.0.2.7", 80}},
        {"::1", {"::1", 22}},
        {"fe80::1%eth0", {"fe80::1%eth0", 22}},
        {"[::1]", {"::1", 22}},
        {"[::1]:8080", {"::1", 8080}},
        {"me@backup.example", {"backup.example", 22}},
        {"me@backup.example:/srv/data", {"backup.example", 22}}, // scp's host:path
        {"backup.example:data/today", {"backup.example", 22}},    // a path starts with a
        {"backup.example:~/data", {"backup.example", 22}},        // letter, '/', '~' or '.'
        {"backup.example:./data", {"backup.example", 22}},
        {"backup.example:00080", {"backup.example", 80}},
        {"https://files.example/big.iso", {"files.example", 443}},
        {"HTTP://files.example:8080/big.iso", {"files.example", 8080}},
        {"http://[2001:db8::5]/x", {"2001:db8::5", 80}},
        {"ssh://me@backup.example:2222", {"backup.example", 2222}},
        {"rsync://mirror.example/module", {"mirror.example", 873}},
    };
    for (const auto& Case : Named) {
        SCOPED_TRACE(Case.Text);
        std::string Problem;
        const std::optional<TProbeTarget> Target = ParseProbeTarget(Case.Text, Problem);
        ASSERT_TRUE(Target) << Problem;
        EXPECT_EQ(*Target, Case.Target);
    }

    const std::string PortProblem = "The port must be a whole number from 1 to 65535.";
    const struct {
        const char* Text;
        std::string Problem;
    } Refused[] = {
        {"", "Please type a host name or address, optionally with a port (host:port)."},
        {"   ", "Please type a host name or address, optionally with a port (host:port)."},
        {":22", "Please type a host name or address, optionally with a port (host:port)."},
        {"host:0", PortProblem},
        {"host:65536", PortProblem},
        {"host:", PortProblem},
        {"host:22x", PortProblem},
        // Anything after the colon that starts no path must be a port in digits.
        {"127.0.0.1:-1", PortProblem},
        {":+18080", PortProblem},
        {"host:+80", PortProblem},
        {"host: 80", PortProblem},
        {"host:_data", PortProblem},
        {"[::1]:+80", PortProblem},
        {"[::1]:", PortProblem},
        {"[::1", "The closing bracket of the address is missing: an IPv6 address with a port "
                 "is written [address]:port, as in [::1]:8080."},
        {"[::1]8080", "After the closing bracket only a colon and a port may follow, as in "
                      "[::1]:8080."},
        {"my host", "A host name holds no spaces."},
        {"ftp://files.example/a", "Addresses beginning with ftp:// have no known port; please "
                                  "type the host and its port (host:port)."},
    };
    for (const auto& Case : Refused) {
        SCOPED_TRACE(Case.Text);
        std::string Problem;
        EXPECT_FALSE(ParseProbeTarget(Case.Text, Problem));
        EXPECT_EQ(Problem, Case.Problem);
    }
}

TEST(ProbeTarget, TextsAndMedian) {
    EXPECT_EQ(ProbeTargetText({"host", 22}), "host port 22");
    EXPECT_EQ(ProbeTargetText({"::1", 8080}), "[::1] port 8080");
    EXPECT_EQ(Median({}), 0);
    EXPECT_EQ(Median({3}), 3);
    EXPECT_EQ(Median({9, 1, 5, 2, 7}), 5);
    EXPECT_EQ(Median({9, 1, 5, 2}), 3.5);
}

class RoundTripDialogTest : public ::testing::Test {
protected:
    void TypeAndOk(TRoundTripDialog& Dialog, const std::string& Text) {
        Dialog.edtHost.UserEdit(Text);
        UserClick(Boxes, Dialog.btnOk);
    }

    TScriptedHost Host;
    TRecordingMessageBoxes Boxes;
    TFakeProbe Probe;
    TFakeWorkRunner Runner;
};

TEST_F(RoundTripDialogTest, FreshDialog) {
    TRoundTripDialog Dialog(Host, Boxes, Probe, Runner);
    EXPECT_EQ(Dialog.Caption, "Measure round trip");
    EXPECT_EQ(Dialog.edtHost.Text(), "");
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    EXPECT_TRUE(Dialog.btnOk.Default);
    EXPECT_EQ(Dialog.btnOk.ModalResult, TModalResult::None);
    EXPECT_TRUE(Dialog.btnCancel.Cancel);
    Dialog.edtHost.UserEdit("h");
    EXPECT_TRUE(Dialog.btnOk.Enabled());
    Dialog.edtHost.UserEdit("");
    EXPECT_FALSE(Dialog.btnOk.Enabled());
}

// The dialog's owner keeps the last host measured; the next dialog opens
// with it. A failed or cancelled measurement leaves the host kept before.
TEST_F(RoundTripDialogTest, ReopensWithTheLastHostMeasured) {
    std::string LastHost;
    {
        Probe.Answers = {TFakeProbe::Took(0.3), TFakeProbe::Took(0.3), TFakeProbe::Took(0.3),
                         TFakeProbe::Took(0.3), TFakeProbe::Took(0.3)};
        TRoundTripDialog Dialog(Host, Boxes, Probe, Runner, &LastHost);
        EXPECT_EQ(Dialog.edtHost.Text(), "");
        TypeAndOk(Dialog, "me@backup.example:2222");
        ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
    }
    EXPECT_EQ(LastHost, "me@backup.example:2222");
    {
        Probe.Answers = {TFakeProbe::Fails(TProbeFailure::Refused, "Refused.")};
        TRoundTripDialog Dialog(Host, Boxes, Probe, Runner, &LastHost);
        EXPECT_EQ(Dialog.edtHost.Text(), "me@backup.example:2222");
        EXPECT_TRUE(Dialog.btnOk.Enabled());
        TypeAndOk(Dialog, "other.example");
        EXPECT_EQ(Dialog.ModalResult, TModalResult::None);
    }
    EXPECT_EQ(LastHost, "me@backup.example:2222");
}

// Connections one after another to the host and port typed; the median of
// their handshakes is the round trip, and the progress window hears of
// each. Handshakes of about 200 ms fill the second in five.
TEST_F(RoundTripDialogTest, TheMedianOfTheHandshakes) {
    Probe.Answers = {TFakeProbe::Took(0.213), TFakeProbe::Took(0.201), TFakeProbe::Took(0.350),
                     TFakeProbe::Took(0.199), TFakeProbe::Took(0.220)};
    TRoundTripDialog Dialog(Host, Boxes, Probe, Runner);
    Host.Expect<TRoundTripDialog>([&](TRoundTripDialog& D) { TypeAndOk(D, "[::1]:8080"); });
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_NEAR(static_cast<double>(Dialog.Milliseconds()), 213, 1e-9);
    EXPECT_EQ(Dialog.Handshakes().size(), 5u);
    EXPECT_EQ(Probe.Calls, std::vector<TProbeTarget>(5, TProbeTarget{"::1", 8080}));
    EXPECT_EQ(Runner.Titles, std::vector<std::string>{"Measuring round trip"});
    EXPECT_EQ(Runner.Messages, std::vector<std::string>{"Connecting to [::1] port 8080..."});
    EXPECT_EQ(Runner.Reports,
              (std::vector<std::string>{"0 of 5; - (0)", "1 of 5; 213.0 ms (20)",
                                        "2 of 5; 201.0 ms (40)", "3 of 5; 350.0 ms (60)",
                                        "4 of 5; 199.0 ms (80)", "5 of 5; 220.0 ms (100)"}));
    EXPECT_TRUE(Boxes.Messages.empty());
}

// A near host's handshakes cost little, so more of them go into the median,
// up to a second's worth; a distant one keeps the least count, however long
// it takes. One slow handshake among fast ones does not cut the count short.
TEST_F(RoundTripDialogTest, AsManyHandshakesAsASecondHolds) {
    const struct {
        std::vector<double> Seconds; // the first handshakes; the rest take the first's
        std::size_t Made;
    } Cases[] = {
        {{0.002}, 21},                                     // a near host: the most
        {{0.080}, 12},                                     // 12 of 80 ms fill the second
        {{0.300}, 5},                                      // a distant host: the least
        {{0.002, 0.600}, 21},                              // one late answer early on
        {{0.010, 0.010, 0.010, 0.010, 0.010, 0.900}, 6},   // the second is gone
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Made);
        Probe.Calls.clear();
        Probe.Answers.clear();
        for (std::size_t I = 0; I < TRoundTripDialog::MaxConnections + 1; ++I) {
            Probe.Answers.push_back(
                TFakeProbe::Took(I < Case.Seconds.size() ? Case.Seconds[I] : Case.Seconds[0]));
        }
        TRoundTripDialog Dialog(Host, Boxes, Probe, Runner);
        Runner.Reports.clear();
        TypeAndOk(Dialog, "host");
        ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
        EXPECT_EQ(Probe.Calls.size(), Case.Made);
        EXPECT_EQ(Dialog.Handshakes().size(), Case.Made);
        const std::string Last = std::to_string(Case.Made) + " of " + std::to_string(Case.Made);
        EXPECT_EQ(Runner.Reports.back().rfind(Last + ";", 0), 0u) << Runner.Reports.back();
    }
    EXPECT_TRUE(Boxes.Messages.empty());
}

// When the first connection is not made there is nothing to measure: the
// probe's words are shown, the dialog stays open with the text, and no more
// connections are tried (a time-out would otherwise cost five times over).
TEST_F(RoundTripDialogTest, NoConnectionIsExplainedAndTheDialogStays) {
    const struct {
        TProbeFailure Kind;
        const char* Text;
    } Cases[] = {
        {TProbeFailure::Refused,
         "The connection to 127.0.0.1 port 22 was refused: nothing listens there."},
        {TProbeFailure::UnknownHost, "The host \"nowhere.invalid\" is not known (Name or "
                                     "service not known)."},
        {TProbeFailure::TimedOut, "No answer from 127.0.0.1 port 22 within 5 seconds."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Boxes.Messages.clear();
        Probe.Calls.clear();
        Probe.Answers = {TFakeProbe::Fails(Case.Kind, Case.Text)};
        TRoundTripDialog Dialog(Host, Boxes, Probe, Runner);
        TypeAndOk(Dialog, "host");
        EXPECT_EQ(Dialog.ModalResult, TModalResult::None);
        EXPECT_EQ(Dialog.edtHost.Text(), "host");
        EXPECT_EQ(Dialog.Milliseconds(), 0);
        EXPECT_EQ(Probe.Calls.size(), 1u);
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_EQ(Boxes.Messages[0].Text,
                  std::string("Cannot measure the round trip: no connection was made.\r\n") +
                      Case.Text);
        EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
    }
}

// A connection that fails after others were made only leaves its handshake
// out of the median.
TEST_F(RoundTripDialogTest, ALaterFailureLeavesItsHandshakeOut) {
    Probe.Answers = {TFakeProbe::Took(0.010), TFakeProbe::Took(0.030),
                     TFakeProbe::Fails(TProbeFailure::TimedOut, "No answer."),
                     TFakeProbe::Took(0.020), TFakeProbe::Took(0.040)};
    TRoundTripDialog Dialog(Host, Boxes, Probe, Runner);
    TypeAndOk(Dialog, "host");
    ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
    EXPECT_NEAR(static_cast<double>(Dialog.Milliseconds()), 25, 1e-9);
    EXPECT_EQ(Runner.Reports.at(3), "3 of 5; No answer. (60)");
}

TEST_F(RoundTripDialogTest, BadTextIsRefusedWithoutAConnection) {
    TRoundTripDialog Dialog(Host, Boxes, Probe, Runner);
    TypeAndOk(Dialog, "host:99999");
    EXPECT_EQ(Dialog.ModalResult, TModalResult::None);
    EXPECT_EQ(Dialog.edtHost.Text(), "host:99999");
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, "The port must be a whole number from 1 to 65535.");
    EXPECT_TRUE(Probe.Calls.empty());
    EXPECT_TRUE(Runner.Messages.empty());
}

// Cancel during the third connection ends the run: nothing is taken and
// nothing is said.
TEST_F(RoundTripDialogTest, CancelKeepsNothingAndSaysNothing) {
    Probe.Answers = std::vector<TFakeProbe::TAnswer>(5, TFakeProbe::Took(0.01));
    Probe.OnCall = [&](int Call) {
        if (Call == 3) {
            Runner.Control->Cancel();
        }
    };
    TRoundTripDialog Dialog(Host, Boxes, Probe, Runner);
    TypeAndOk(Dialog, "host");
    EXPECT_EQ(Dialog.ModalResult, TModalResult::None);
    EXPECT_EQ(Dialog.Milliseconds(), 0);
    EXPECT_EQ(Probe.Calls.size(), 3u);
    EXPECT_TRUE(Boxes.Messages.empty());
}

} // namespace
} // namespace zovorad::test
