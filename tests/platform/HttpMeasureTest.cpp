// The download speed dialog with the libcurl client against servers of the
// test's own on 127.0.0.1, timed by the real clock.
#include "platform/linux/CurlHttpClient.h"
#include "speedsources/MeasureDlg.h"
#include "tests/platform/HttpTestServer.h"
#include "tests/platform/LoopbackHttp.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

namespace zovorad::test {
namespace {

// The resident memory of this process in KiB.
long ResidentKiB() {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line)) {
        if (Line.rfind("VmRSS:", 0) == 0) {
            return std::stol(Line.substr(6));
        }
    }
    return -1;
}

// Stands for the measuring window: runs the measurement on a worker thread
// as the program does, while this thread watches the resident memory and,
// when asked, presses Stop after a while.
class TWatchingRunner : public IWorkRunner {
public:
    void Run(const TWorkView&, const std::function<void(TWorkContext&)>& Work) override {
        std::exception_ptr Failure;
        std::atomic<bool> Done{false};
        TWorkContext Context;
        std::thread Worker([&] {
            try {
                Work(Context);
            } catch (...) {
                Failure = std::current_exception();
            }
            Done = true;
        });
        const auto Start = std::chrono::steady_clock::now();
        while (!Done) {
            PeakKiB = std::max(PeakKiB, ResidentKiB());
            if (StopAfter.count() > 0 && std::chrono::steady_clock::now() - Start >= StopAfter) {
                Context.Stop();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Worker.join();
        if (Failure) {
            std::rethrow_exception(Failure);
        }
    }
    std::chrono::milliseconds StopAfter{0};
    long PeakKiB = 0;
};

class MeasureHttpTest : public ::testing::Test {
protected:
    MeasureHttpTest()
        : Http([] {
              THttpClientOptions Options = LoopbackClientOptions();
              Options.ConnectTimeoutMs = 1000;
              Options.StallTimeoutSeconds = 2;
              return Options;
          }()) {}

    // Types Address and the time limit, presses OK; returns the seconds
    // that the press took.
    double Measure(TMeasureDialog& Dialog, const std::string& Address, int Seconds = 10) {
        Dialog.edtUrl.UserEdit(Address);
        Dialog.edtSeconds.UserEdit(std::to_string(Seconds));
        Dialog.edtSeconds.UserFinishEdit();
        const auto Start = std::chrono::steady_clock::now();
        UserClick(Boxes, Dialog.btnOk);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    }

    TScriptedHost Host;
    TRecordingMessageBoxes Boxes;
    TLocaleSeparators Locale{".", ","};
    TCurlHttpClientFactory Http;
    TWatchingRunner Runner;
    TSteadyClock Clock;
};

constexpr std::uint64_t MiB = 1024 * 1024;

TEST_F(MeasureHttpTest, AKnownRateIsMeasuredWithinTenPercent) {
    THttpTestServer Server([](const TRecordedRequest&) {
        return TReply{Response("200 OK", {"Content-Length: " + std::to_string(3 * MiB)}),
                      PacedBody(2 * MiB, 3 * MiB)};
    });
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    Measure(Dialog, Server.Url("/paced.bin"));
    ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok)
        << (Boxes.Messages.empty() ? "" : Boxes.Messages[0].Text);
    EXPECT_NEAR(static_cast<double>(Dialog.BytesPerSecond()), 2.0 * MiB, 0.2 * MiB);
    EXPECT_EQ(Dialog.Speed().Unit, tuMBps);
    EXPECT_EQ(Server.Requests().at(0).Method, "GET");
    EXPECT_EQ(Server.Requests().at(0).Header("User-Agent"), "Dazuvi Zovorad 1.2");
}

// The rate counts from the first byte of the body: a server that thinks for
// most of a second before it sends does not make the link look slower.
// Counted from the request, 3 MiB at 2 MiB/s after 0.8 s would read 1.3 MiB/s.
TEST_F(MeasureHttpTest, TheWaitForTheFirstByteDoesNotCount) {
    THttpTestServer Server([](const TRecordedRequest&) {
        const TBodyWriter Paced = PacedBody(2 * MiB, 3 * MiB);
        return TReply{Response("200 OK", {"Content-Length: " + std::to_string(3 * MiB)}),
                      [Paced](const std::function<bool(const std::string&)>& Send) {
                          std::this_thread::sleep_for(std::chrono::milliseconds(800));
                          Paced(Send);
                      }};
    });
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    Measure(Dialog, Server.Url("/late.bin"));
    ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok)
        << (Boxes.Messages.empty() ? "" : Boxes.Messages[0].Text);
    EXPECT_NEAR(static_cast<double>(Dialog.BytesPerSecond()), 2.0 * MiB, 0.2 * MiB);
}

// Sets an environment variable for the life of the object and restores the
// one before it.
class TScopedEnvironment {
public:
    TScopedEnvironment(const char* Name, const std::string& Value) : FName(Name) {
        if (const char* Old = std::getenv(Name)) {
            FOld = Old;
        }
        ::setenv(Name, Value.c_str(), 1);
    }
    ~TScopedEnvironment() {
        if (FOld) {
            ::setenv(FName, FOld->c_str(), 1);
        } else {
            ::unsetenv(FName);
        }
    }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// A download on a connection of its own straight to the server tells the
// TCP handshake time, a loopback one well below a tenth of a second. After a
// redirect, or through a proxy, the connection measured would not be the
// server's alone: no time is told.
TEST_F(MeasureHttpTest, TheHandshakeTimeOfADirectConnection) {
    THttpTestServer Server([](const TRecordedRequest& Request) -> TReply {
        if (Request.Target == "/moved") {
            return {Response("302 Found", {"Location: /file", "Content-Length: 0"}), nullptr};
        }
        return {Response("200 OK", {"Content-Length: " + std::to_string(2 * MiB)}),
                PacedBody(2 * MiB, 2 * MiB)};
    });
    {
        TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
        Measure(Dialog, Server.Url("/file"));
        ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
        ASSERT_TRUE(Dialog.HandshakeSeconds().has_value());
        EXPECT_GT(static_cast<double>(*Dialog.HandshakeSeconds()), 0);
        EXPECT_LT(static_cast<double>(*Dialog.HandshakeSeconds()), 0.1);
    }
    {
        TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
        Measure(Dialog, Server.Url("/moved"));
        ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
        EXPECT_FALSE(Dialog.HandshakeSeconds().has_value());
    }
    {
        // The test server answers the proxy's request as well as any. The
        // name is never resolved: the proxy is asked for it, and the client
        // would ask a closed loopback port otherwise.
        const TScopedEnvironment Proxy("http_proxy",
                                       "http://127.0.0.1:" + std::to_string(Server.Port()));
        const TScopedEnvironment NoExceptions("no_proxy", "");
        const TScopedEnvironment NoExceptionsUpper("NO_PROXY", "");
        THttpClientOptions Options = LoopbackClientOptions();
        Options.NoProxy = false;
        TCurlHttpClientFactory ProxiedHttp(Options);
        TMeasureDialog Dialog(Host, Boxes, Locale, ProxiedHttp, Runner, Clock);
        Measure(Dialog, "http://measure.example/file");
        ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok)
            << (Boxes.Messages.empty() ? "" : Boxes.Messages[0].Text);
        EXPECT_EQ(Server.Requests().back().Target, "http://measure.example/file");
        EXPECT_FALSE(Dialog.HandshakeSeconds().has_value());
    }
}

// An endless body ends at the time limit, and the rate up to then stands.
TEST_F(MeasureHttpTest, TheTimeLimitEndsAnEndlessBody) {
    THttpTestServer Server([](const TRecordedRequest&) {
        return TReply{Response("200 OK", {}), PacedBody(MiB, 0)};
    });
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    const double Took = Measure(Dialog, Server.Url("/endless"), 1);
    ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
    EXPECT_LT(Took, 1.5);
    EXPECT_NEAR(static_cast<double>(Dialog.BytesPerSecond()), 1.0 * MiB, 0.1 * MiB);
}

TEST_F(MeasureHttpTest, StopKeepsTheRateSoFar) {
    THttpTestServer Server([](const TRecordedRequest&) {
        return TReply{Response("200 OK", {}), PacedBody(MiB, 0)};
    });
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    Runner.StopAfter = std::chrono::milliseconds(800);
    const double Took = Measure(Dialog, Server.Url("/endless"), 600);
    ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
    EXPECT_LT(Took, 5);
    EXPECT_NEAR(static_cast<double>(Dialog.BytesPerSecond()), 1.0 * MiB, 0.1 * MiB);
}

// Every failure is explained with the dialog left open and its address kept.
TEST_F(MeasureHttpTest, FailuresAreExplainedWithTheDialogOpen) {
    THttpTestServer Server([](const TRecordedRequest& Request) -> TReply {
        if (Request.Target == "/missing") {
            return {Response("404 Not Found", {"Content-Length: 9"}), FastBody(9)};
        }
        if (Request.Target == "/to-file") {
            return {Response("302 Found", {"Location: file:///etc/hostname", "Content-Length: 0"}),
                    nullptr};
        }
        return {Response("200 OK", {"Content-Length: 1000"}), FastBody(1000)};
    });
    const TClosedLoopbackPort Closed;
    const struct {
        std::string Address;
        std::string Begins;
        std::string Contains;
    } Cases[] = {
        {Server.Url("/missing"), "Cannot measure the download speed. ", "(HTTP/1.1 404 Not Found)"},
        {"127.0.0.1:" + std::to_string(Closed.Port()) + "/a",
         "Cannot measure the download speed. The server did not accept a connection",
         "Details: Failed to connect to 127.0.0.1 port " + std::to_string(Closed.Port())},
        {Server.Url("/to-file"), "Cannot measure the download speed. ", "neither HTTP nor HTTPS"},
        {Server.Url("/small"), "Nothing was measured: all 1000 B", "in one burst"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Address);
        Boxes.Messages.clear();
        TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
        Measure(Dialog, Case.Address);
        EXPECT_EQ(Dialog.ModalResult, TModalResult::None);
        EXPECT_EQ(Dialog.edtUrl.Text(), Case.Address);
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        const std::string& Text = Boxes.Messages[0].Text;
        EXPECT_EQ(Text.rfind(Case.Begins, 0), 0u) << Text;
        EXPECT_NE(Text.find(Case.Contains), std::string::npos) << Text;
    }
}

// The body is counted, never kept: a large body at loopback speed leaves
// the resident memory where it was. The time limit keeps the run to a
// second, however fast the machine.
TEST_F(MeasureHttpTest, TheBodyIsNeverHeldInMemory) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks in a quarantine of its own, so the
    // resident size grows with every buffer the transfer passes through.
    GTEST_SKIP() << "resident memory is not the program's own under AddressSanitizer";
#endif
    constexpr std::uint64_t Size = 64ull * 1024 * MiB;
    THttpTestServer Server([](const TRecordedRequest&) {
        return TReply{Response("200 OK", {"Content-Length: " + std::to_string(Size)}),
                      FastBody(Size)};
    });
    TMeasureDialog Dialog(Host, Boxes, Locale, Http, Runner, Clock);
    const long Before = ResidentKiB();
    Measure(Dialog, Server.Url("/big.iso"), 1);
    ASSERT_EQ(Dialog.ModalResult, TModalResult::Ok);
    // Far more went through than the memory may grow by.
    EXPECT_GT(static_cast<double>(Dialog.BytesPerSecond()), 128.0 * MiB);
    EXPECT_LT(Runner.PeakKiB - Before, 32 * 1024) << "resident memory grew with the body";
}

} // namespace
} // namespace zovorad::test
