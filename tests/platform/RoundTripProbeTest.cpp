// The system's round-trip probe against listeners of the test's own on the
// loopback interface: a handshake made, a refused one, one without an
// answer, and Cancel while it waits.
#include "core/Errors.h"
#include "platform/SystemServices.h"
#include "tests/platform/HttpTestServer.h"
#include "tests/platform/LoopbackListener.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace zovorad::test {
namespace {

using namespace std::chrono_literals;

double SecondsSince(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// A loopback handshake takes some microseconds; well below a tenth of a
// second on any machine.
TEST(SocketRoundTripProbe, TimesAHandshakeOverIpv4AndIpv6) {
    TSystemRoundTripProbe Probe;
    const std::atomic<bool> Never{false};
    const TLoopbackListener V4(AF_INET);
    const double Seconds = Probe.Handshake("127.0.0.1", V4.Port(), Never);
    EXPECT_GT(Seconds, 0);
    EXPECT_LT(Seconds, 0.1);

    std::unique_ptr<TLoopbackListener> V6;
    try {
        V6 = std::make_unique<TLoopbackListener>(AF_INET6);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no IPv6 loopback address here";
    }
    const double SecondsV6 = Probe.Handshake("::1", V6->Port(), Never);
    EXPECT_GT(SecondsV6, 0);
    EXPECT_LT(SecondsV6, 0.1);
}

TEST(SocketRoundTripProbe, ARefusedConnectionSaysSo) {
    TSystemRoundTripProbe Probe;
    const std::atomic<bool> Never{false};
    const TClosedLoopbackPort Closed;
    const auto Port = static_cast<std::uint16_t>(Closed.Port());
    try {
        Probe.Handshake("127.0.0.1", Port, Never);
        FAIL() << "a connection was made";
    } catch (const EProbeError& Error) {
        EXPECT_EQ(Error.Kind(), TProbeFailure::Refused);
        EXPECT_EQ(std::string(Error.what()), "The connection to 127.0.0.1 port " +
                                                 std::to_string(Port) +
                                                 " was refused: nothing listens there.");
    }
}

// A listener whose queue is full drops the opening packet: no answer comes,
// and the probe gives up at its time-out.
TEST(SocketRoundTripProbe, NoAnswerEndsAtTheTimeOut) {
    TLoopbackListener Full(AF_INET, 0);
    Full.FillAcceptQueue();
    TSystemRoundTripProbe Probe(300ms);
    const std::atomic<bool> Never{false};
    const auto Start = std::chrono::steady_clock::now();
    try {
        Probe.Handshake("127.0.0.1", Full.Port(), Never);
        FAIL() << "a connection was made";
    } catch (const EProbeError& Error) {
        EXPECT_EQ(Error.Kind(), TProbeFailure::TimedOut);
        EXPECT_EQ(std::string(Error.what()), "No answer from 127.0.0.1 port " +
                                                 std::to_string(Full.Port()) +
                                                 " within 300 milliseconds.");
    }
    EXPECT_GE(SecondsSince(Start), 0.3);
    EXPECT_LT(SecondsSince(Start), 3);
}

TEST(SocketRoundTripProbe, CancelEndsTheWait) {
    TLoopbackListener Full(AF_INET, 0);
    Full.FillAcceptQueue();
    TSystemRoundTripProbe Probe; // five seconds
    std::atomic<bool> Cancel{false};
    std::thread User([&] {
        std::this_thread::sleep_for(200ms);
        Cancel = true;
    });
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_THROW(Probe.Handshake("127.0.0.1", Full.Port(), Cancel), EAbort);
    User.join();
    EXPECT_LT(SecondsSince(Start), 3);
}

} // namespace
} // namespace zovorad::test
