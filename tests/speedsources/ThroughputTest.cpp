// The live figures of a download measurement against arrivals timed by a
// clock that the test moves.
#include "speedsources/Throughput.h"

#include "speedsources/MeasureDlg.h"
#include "tests/speedsources/RecordedAdapters.h"

#include <gtest/gtest.h>
#include <vector>

namespace zovorad::test {
namespace {

std::vector<double> AsDoubles(const std::vector<Extended>& Values) {
    return std::vector<double>(Values.begin(), Values.end());
}

TEST(RateMeter, NothingArrivedYet) {
    TManualClock Clock;
    TRateMeter Meter(Clock);
    Meter.Start();
    Clock.Advance(3);
    const TRateSnapshot S = Meter.Snapshot();
    EXPECT_EQ(S.Bytes, 0u);
    EXPECT_EQ(S.Elapsed, 3);
    EXPECT_EQ(S.BodySeconds, 0);
    EXPECT_EQ(S.AverageRate, 0);
    EXPECT_EQ(S.CurrentRate, 0);
    EXPECT_TRUE(S.Samples.empty());
}

// Elapsed counts from the start; the body's figures from its first byte.
// The current rate is what arrived within the last second; the chart has
// one sample for each quarter second that has passed in full, silent ones
// included.
TEST(RateMeter, FiguresOfARunWithAPause) {
    TManualClock Clock;
    TRateMeter Meter(Clock);
    Meter.Start();
    Clock.Advance(1.5); // connecting
    const struct {
        double After; // seconds since the previous arrival
        std::uint64_t Count;
    } Arrivals[] = {
        {0, 1000},   {0.1, 1000}, {0.2, 2000}, // quarter 0: 2000, quarter 1: 2000
        {0.5, 4000},                           // quarter 3 (0.8 s); quarter 2 silent
        {1.5, 8000},                           // 2.3 s: quarter 9
    };
    for (const auto& A : Arrivals) {
        Clock.Advance(A.After);
        Meter.Add(A.Count);
    }
    Clock.Advance(0.2); // now 2.5 s after the first byte
    const TRateSnapshot S = Meter.Snapshot();
    EXPECT_EQ(S.Bytes, 16000u);
    EXPECT_NEAR(static_cast<double>(S.Elapsed), 1.5 + 2.5, 1e-9);
    EXPECT_NEAR(static_cast<double>(S.BodySeconds), 2.3, 1e-9);
    // The 1000 bytes of the first arrival start the clock and do not count;
    // the time runs up to now, the silent 0.2 s after the last bytes too.
    EXPECT_NEAR(static_cast<double>(S.AverageRate), 15000 / 2.5, 1e-6);
    // Within the last second (1.5 s to 2.5 s): only the 8000 of 2.3 s.
    EXPECT_EQ(S.CurrentRate, 8000);
    EXPECT_EQ(AsDoubles(S.Samples),
              (std::vector<double>{8000, 8000, 0, 16000, 0, 0, 0, 0, 0, 32000}));
}

TEST(RateMeter, StartBeginsAfresh) {
    TManualClock Clock;
    TRateMeter Meter(Clock);
    Meter.Start();
    Meter.Add(5000);
    Clock.Advance(1);
    Meter.Add(5000);
    Meter.Start();
    Clock.Advance(0.5);
    const TRateSnapshot S = Meter.Snapshot();
    EXPECT_EQ(S.Bytes, 0u);
    EXPECT_EQ(S.Elapsed, 0.5);
    EXPECT_TRUE(S.Samples.empty());
}

// What the measuring window shows: no rate before there is one to show.
TEST(MeasureFigures, TextsOfTheLiveFigures) {
    TRateSnapshot Waiting;
    Waiting.Elapsed = 0.44;
    EXPECT_EQ(MeasureFigures(Waiting), (TMeasureFigures{"0 B", "0.4 s", "-", "-"}));

    TRateSnapshot Starting; // half a second of body
    Starting.Bytes = 1536 * 1024;
    Starting.Elapsed = 1.25;
    Starting.BodySeconds = 0.5;
    Starting.AverageRate = 3 * 1048576;
    Starting.CurrentRate = 1536 * 1024;
    Starting.Samples = {1048576, 1048576};
    EXPECT_EQ(MeasureFigures(Starting), (TMeasureFigures{"1.50 MB", "1.3 s", "-", "3 MB/s"}));

    TRateSnapshot Running = Starting;
    Running.Samples.resize(4, 1048576);
    EXPECT_EQ(MeasureFigures(Running).CurrentRate, "1.5 MB/s");

    // With decimal units: 1,572,864 bytes are 1.57 MB, 3 MiB/s 3.15 MB/s.
    EXPECT_EQ(MeasureFigures(Running, TMultiples::Decimal),
              (TMeasureFigures{"1.57 MB", "1.3 s", "1.57 MB/s", "3.15 MB/s"}));
}

} // namespace
} // namespace zovorad::test
