// The dialogs that measure, opened from the main window and driven from
// inside their own message loops, with the program's own worker: a round
// trip against listeners of the test's own on 127.0.0.1, a download from an
// HTTP server of the test's own on 127.0.0.1, and the network cards of a
// substitute source with their live rates.
#include "platform/win32/Win32Worker.h"
#include "speedsources/NetworkCards.h"
#include "tests/gui/win32/WorkDriver.h"
#include "tests/platform/HttpTestServer.h"
#include "tests/platform/LoopbackHttp.h"
#include "tests/platform/LoopbackListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

using namespace zovorad;
using namespace std::chrono_literals;
using test::PumpUntil;
using test::TextIn;
using test::TWin32Session;
using test::TWindowDriver;

namespace {

const auto* const Environment = ::testing::AddGlobalTestEnvironment(new test::TWin32TestEnvironment);

constexpr std::uint64_t MiB = 1024 * 1024;

double Number(const std::string& Text) {
    std::string Digits;
    for (char C : Text) {
        if (C != ',') {
            Digits += C;
        }
    }
    return std::strtod(Digits.c_str(), nullptr);
}

// The dialog is still open: its window is there and its form has no result.
bool StillOpen(TWin32Dialog& Dialog) {
    return IsWindow(Dialog.Handle()) && Dialog.Form().ModalResult == TModalResult::None;
}

TWin32ZovoradOptions LoopbackOptions() {
    TWin32ZovoradOptions Options;
    Options.Http = test::LoopbackClientOptions();
    Options.Http.ConnectTimeoutMs = 2000;
    Options.Http.StallTimeoutSeconds = 5;
    return Options;
}

// Two cards: one with a known link speed whose counters grow by a MiB
// received at every reading, and one that knows no speed.
class TTwoCards : public INetworkCardSource {
public:
    std::vector<TNetworkCard> ListCards() override {
        return {{"eth0", "Fast card", 1000000000}, {"lo", "", std::nullopt}};
    }
    std::optional<TCardCounters> ReadCounters(const std::string& Name) override {
        const std::lock_guard<std::mutex> Guard(FLock);
        if (Name == "eth0") {
            FReceived += MiB;
        }
        return TCardCounters{FReceived, 0};
    }

private:
    std::mutex FLock;
    std::uint64_t FReceived = 0;
};

} // namespace

// "Measure..." beside the round trip: a listener of the test's own takes
// the handshakes; a port where nothing listens refuses them, and a
// listener whose queue is full leaves them unanswered until the time-out.
// Each failure arrives as a message box with the dialog left open and the
// text kept.
TEST(Win32MeasureDialogs, RoundTripAgainstLoopback) {
    TWin32ZovoradOptions Options;
    Options.ProbeTimeout = 300ms;
    TWin32Session S(Options);
    // Room in its queue for every handshake of a measurement.
    const test::TLoopbackListener Listening(AF_INET, 64);
    const test::TClosedLoopbackPort Closed;
    test::TLoopbackListener Full(AF_INET, 0);
    Full.FillAcceptQueue();
    S.Click("btnDetails");
    S.Type("edtRoundTrip", "99");
    S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
        EXPECT_EQ(Narrow(WindowText(Dialog.Handle())), "Measure round trip");
        EXPECT_FALSE(D.Enabled("btnOk")); // no host yet
        // The explanation wraps in its place, and what is below it makes
        // room for as many lines as it takes.
        RECT Client{};
        GetClientRect(Dialog.Handle(), &Client);
        const RECT Explanation = test::PlaceIn(Dialog.Handle(), D.Find("lblExplanation"));
        const RECT Ok = test::PlaceIn(Dialog.Handle(), D.Find("btnOk"));
        EXPECT_LE(Explanation.right, Client.right);
        EXPECT_LE(Explanation.bottom, Ok.top);
        EXPECT_LE(Ok.bottom, Client.bottom);
        const std::pair<std::string, const char*> Failures[] = {
            {"127.0.0.1:" + std::to_string(Closed.Port()), "was refused: nothing listens there."},
            {"127.0.0.1:" + std::to_string(Full.Port()), "within 300 milliseconds."},
        };
        for (const auto& [Address, Says] : Failures) {
            SCOPED_TRACE(Address);
            S.Boxes.Messages.clear();
            D.Type("edtHost", Address);
            D.Click("btnOk");
            EXPECT_TRUE(StillOpen(Dialog));
            EXPECT_EQ(D.Text("edtHost"), Address);
            ASSERT_EQ(S.Boxes.Messages.size(), 1u);
            const std::string& Text = S.Boxes.Messages[0].Text;
            EXPECT_EQ(Text.rfind("Cannot measure the round trip: no connection was made.", 0), 0u)
                << Text;
            EXPECT_NE(Text.find(Says), std::string::npos) << Text;
        }
        S.Boxes.Messages.clear();
        D.Type("edtHost", "127.0.0.1:" + std::to_string(Listening.Port()));
        D.Click("btnOk");
    });
    S.Click("btnMeasureRoundTrip");
    EXPECT_TRUE(S.DialogShown);
    EXPECT_TRUE(S.Boxes.Messages.empty());
    // A loopback handshake: far below the 99 ms typed before.
    const double Ms = Number(S.Text("edtRoundTrip"));
    EXPECT_TRUE(Ms >= 0 && Ms < 50) << S.Text("edtRoundTrip");
}

// Cancel in the progress window ends a measurement that waits for an
// answer, with nothing said, the dialog open (kept from input while the
// work ran) and the round trip as it was; the progress window goes.
TEST(Win32MeasureDialogs, RoundTripCancelled) {
    TWin32ZovoradOptions Options;
    Options.Workers.ShowDelay = 0ms;
    TWin32Session S(Options);
    test::TLoopbackListener Full(AF_INET, 0);
    Full.FillAcceptQueue();
    S.Click("btnDetails");
    S.Type("edtRoundTrip", "99");
    HWND Progress = nullptr;
    S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
        D.Type("edtHost", "127.0.0.1:" + std::to_string(Full.Port()));
        S.Program->Worker().OnWindowShown = [&](TWin32WorkWindow& W) {
            Progress = W.Handle();
            EXPECT_EQ(Narrow(WindowText(W.Handle())), "Measuring round trip");
            EXPECT_EQ(TextIn(W, "lblMessage"),
                      "Connecting to 127.0.0.1 port " + std::to_string(Full.Port()) + "...");
            EXPECT_TRUE(PumpUntil([&] { return TextIn(W, "lblConnections") == "0 of 5"; }));
            EXPECT_EQ(TextIn(W, "lblLastHandshake"), "-");
            EXPECT_FALSE(IsWindowEnabled(Dialog.Handle()));
            EXPECT_EQ(GetWindow(W.Handle(), GW_OWNER), Dialog.Handle());
            TWindowDriver(&W.Binder()).Click("btnCancel");
        };
        D.Click("btnOk"); // returns once the run has ended
        EXPECT_NE(Progress, nullptr);
        EXPECT_FALSE(IsWindow(Progress));
        EXPECT_TRUE(IsWindowEnabled(Dialog.Handle()));
        EXPECT_TRUE(StillOpen(Dialog));
        D.Click("btnCancel");
    });
    S.Click("btnMeasureRoundTrip");
    EXPECT_TRUE(S.DialogShown);
    EXPECT_TRUE(S.Boxes.Messages.empty());
    EXPECT_EQ(S.Text("edtRoundTrip"), "99.0");
    EXPECT_EQ(test::WindowsTitled("Measuring round trip"), 0);
}

// "Measure download speed..." against a server that sends 2 MiB/s: the
// measuring window shows the run live, refreshed while it runs, and the
// measured rate becomes the transfer speed, which the converter turns into
// the bandwidth.
TEST(Win32MeasureDialogs, MeasuredDownloadSetsTheSpeed) {
    test::THttpTestServer Server([](const test::TRecordedRequest&) {
        return test::TReply{
            test::Response("200 OK", {"Content-Length: " + std::to_string(3 * MiB)}),
            test::PacedBody(2 * MiB, 3 * MiB)};
    });
    TWin32Session S(LoopbackOptions());
    std::string Received;
    std::size_t Samples = 0;
    bool Measuring = false;
    S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
        EXPECT_EQ(Narrow(WindowText(Dialog.Handle())), "Measure download speed");
        EXPECT_EQ(D.Text("edtSeconds"), "10");
        D.Type("edtUrl", Server.Url("/paced.bin"));
        S.Program->Worker().OnWindowShown = [&](TWin32WorkWindow& W) {
            Measuring = true;
            EXPECT_EQ(Narrow(WindowText(W.Handle())), "Measuring download speed");
            const TChart& Chart = dynamic_cast<TMeasureWindow&>(W.Form()).chtRate;
            EXPECT_NE(W.Find("RateChart"), nullptr);
            EXPECT_TRUE(PumpUntil([&] { return Chart.Samples().size() >= 2; }));
            Samples = Chart.Samples().size();
            Received = TextIn(W, "lblReceived");
            EXPECT_NE(TextIn(W, "lblElapsed").find(" s"), std::string::npos);
            EXPECT_TRUE(TWindowDriver(&W.Binder()).Enabled("btnStop"));
        };
        D.Click("btnOk"); // returns once the run has ended
    });
    S.ChooseCommand("miMeasureSpeed");
    EXPECT_TRUE(S.DialogShown);
    EXPECT_TRUE(Measuring);
    EXPECT_EQ(test::WindowsTitled("Measuring download speed"), 0);
    EXPECT_TRUE(Received.ends_with(" MB") || Received.ends_with(" KB")) << Received;
    EXPECT_GE(Samples, 2u);
    ASSERT_TRUE(S.Boxes.Messages.empty()) << S.Boxes.Messages[0].Text;
    EXPECT_EQ(S.Text("cbTransferUnit"), "MB/s");
    // The server paces at 2 MiB/s; a busy machine only makes the run
    // slower, never faster. The bandwidth is the speed in bits.
    const double Speed = Number(S.Text("edtTransferSpeed"));
    EXPECT_GT(Speed, 0.2) << S.Text("edtTransferSpeed");
    EXPECT_LE(Speed, 2.2) << S.Text("edtTransferSpeed");
    EXPECT_EQ(S.Text("cbBandwidthUnit"), "Mbps");
    EXPECT_NEAR(Number(S.Text("edtBandwidth")), 8 * Speed, 0.01) << S.Text("edtBandwidth");
}

// A failed download arrives as a message box with the dialog left open;
// Cancel in the measuring window ends a download that never ends and
// changes nothing.
TEST(Win32MeasureDialogs, FailedAndCancelledDownloadsChangeNothing) {
    test::THttpTestServer Server([](const test::TRecordedRequest& Request) {
        if (Request.Target == "/missing") {
            return test::TReply{test::Response("404 Not Found", {"Content-Length: 0"}), {}};
        }
        return test::TReply{test::Response("200 OK", {}), test::PacedBody(MiB, 0)};
    });
    TWin32Session S(LoopbackOptions());
    S.Type("edtBandwidth", "3");
    bool Cancelled = false;
    S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
        D.Type("edtUrl", Server.Url("/missing"));
        D.Click("btnOk");
        ASSERT_EQ(S.Boxes.Messages.size(), 1u);
        EXPECT_EQ(S.Boxes.Messages[0].Text.rfind("Cannot measure the download speed.", 0), 0u)
            << S.Boxes.Messages[0].Text;
        EXPECT_TRUE(StillOpen(Dialog));
        S.Boxes.Messages.clear();

        D.Type("edtUrl", Server.Url("/endless"));
        S.Program->Worker().OnWindowShown = [&](TWin32WorkWindow& W) {
            TWindowDriver M(&W.Binder());
            M.Click("btnCancel");
            EXPECT_FALSE(M.Enabled("btnStop"));
            EXPECT_FALSE(M.Enabled("btnCancel"));
            Cancelled = true;
        };
        D.Click("btnOk");
        EXPECT_TRUE(StillOpen(Dialog));
        EXPECT_EQ(D.Text("edtUrl"), Server.Url("/endless"));
        D.Click("btnCancel");
    });
    S.ChooseCommand("miMeasureSpeed");
    EXPECT_TRUE(S.DialogShown);
    EXPECT_TRUE(Cancelled);
    EXPECT_TRUE(S.Boxes.Messages.empty());
    EXPECT_EQ(S.Text("edtBandwidth"), "3.000");
    EXPECT_EQ(S.Text("edtTransferSpeed"), "0.00");
}

// The network cards dialog lists every card with its link speed, reads
// the counters again on its timer and shows the live rates; "Use current
// rate" makes the selected card's rate the transfer speed, OK its link
// speed the bandwidth, and a card without a known speed cannot be taken:
// OK stays disabled with the reason shown under the list.
TEST(Win32MeasureDialogs, NetworkCardsWithLiveRates) {
    TTwoCards Cards;
    TWin32ZovoradOptions Options;
    Options.Cards = &Cards;
    TWin32Session S(Options);
    S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
        EXPECT_EQ(Narrow(WindowText(Dialog.Handle())), "Network cards");
        HWND List = D.Find("ListView");
        ASSERT_EQ(SendMessageW(List, LVM_GETITEMCOUNT, 0, 0), 2);
        const int Eth0 = test::RowOf(List, "eth0");
        const int Lo = test::RowOf(List, "lo");
        ASSERT_GE(Eth0, 0);
        ASSERT_GE(Lo, 0);
        EXPECT_EQ(test::CellText(List, Eth0, 1), "Fast card");
        EXPECT_EQ(test::CellText(List, Eth0, 2), "1 Gbps");
        EXPECT_EQ(test::CellText(List, Lo, 2), "unknown");
        EXPECT_FALSE(D.Enabled("btnOk"));

        // A card of unknown speed: OK stays disabled and the line under the
        // list says why.
        D.SelectRow("ListView", "lo");
        EXPECT_FALSE(D.Enabled("btnOk"));
        EXPECT_TRUE(D.Text("lblRateTaken").starts_with("The link speed of \"lo\" is not known"))
            << D.Text("lblRateTaken");
        EXPECT_TRUE(StillOpen(Dialog));

        D.SelectRow("ListView", "eth0");
        // The counters are read once a second.
        EXPECT_TRUE(PumpUntil([&] {
            return test::CellText(List, test::RowOf(List, "eth0"), 3).ends_with("B/s");
        }));
        EXPECT_NE(test::CellText(List, test::RowOf(List, "eth0"), 3), "0 B/s");
        EXPECT_TRUE(D.Enabled("btnUseRate"));
        D.Click("btnUseRate");
    });
    S.ChooseCommand("miAdapters");
    EXPECT_TRUE(S.DialogShown);
    EXPECT_TRUE(S.Boxes.Messages.empty());
    EXPECT_GT(Number(S.Text("edtTransferSpeed")), 0);
    EXPECT_TRUE(S.Text("cbTransferUnit") == "KB/s" || S.Text("cbTransferUnit") == "MB/s")
        << S.Text("cbTransferUnit");

    S.OnNextDialog([&](TWin32Dialog&, TWindowDriver& D) {
        D.SelectRow("ListView", "eth0");
        D.Click("btnOk");
    });
    S.ChooseCommand("miAdapters");
    EXPECT_TRUE(S.DialogShown);
    EXPECT_EQ(S.Text("edtBandwidth"), "1.000");
    EXPECT_EQ(S.Text("cbBandwidthUnit"), "Gbps");
}
