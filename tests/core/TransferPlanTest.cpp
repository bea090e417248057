// The time of a transfer plan: data with framing and padding, the time per
// file, slow start, set-up with its round trips and the work per byte, alone
// and together, worked out by hand.
#include "core/Estimate.h"
#include "core/TransferPlan.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zovorad {
namespace {

// One segment a millisecond: with a round trip of 0.1 s the full window is
// 100 segments, and a new connection sends 10, 20, 40 and 80 segments in its
// first round trips, losing 90, 80, 60 and 20 ms against the full rate.
constexpr Extended SegmentRate = 1448000;
constexpr Extended TenthSecond = 0.1L;

TFileSizeHistogram Histogram(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& Files) {
    TFileSizeHistogram H;
    for (const auto& [Count, Size] : Files) {
        for (std::uint64_t I = 0; I < Count; ++I) {
            H.Add(Size);
        }
    }
    return H;
}

TTransferMethod Custom(Extended RoundTripsPerFile, Extended PerFileSeconds,
                       Extended FramingBytes = 0, Extended SetupSeconds = 0,
                       std::uint32_t PadToBlock = 0, Extended SetupRoundTrips = 0,
                       Extended PerByteSeconds = 0) {
    return {RoundTripsPerFile, PerFileSeconds, FramingBytes, SetupSeconds, PadToBlock,
            SetupRoundTrips, PerByteSeconds};
}

struct TCase {
    std::string Name;
    TTransferPlan Plan;
    TTransferTime Expected;
};

TEST(TransferPlan, HandWorkedCases) {
    const TFileSizeHistogram Small4K = Histogram({{2000, 4096}});
    const TFileSizeHistogram Mixed = Histogram({{500, 4096}, {500, 102400}});
    const std::vector<TCase> Cases = {
        {"data alone", {1448000, SegmentRate, 1, {}, 0, {}}, {1, 0, 0, 0, 1}},
        // 4000 bytes pad to 4096: 96 bytes a file, with a 512-byte header.
        {"tar framing and padding, equal files",
         {8000000, 1000000, 2000, {}, 0, Custom(0, 0.03e-3L, 512, 0, 512)},
         {9.216L, 0.06L, 0, 0, 9.216L}},
        {"one round trip per file, kept connection",
         {10000, 1000000, 1000, {}, 0.02L, Custom(1, 0.5e-3L)},
         {0.01L, 20.5L, 0, 0, 20.51L}},
        {"per-file work overlaps a stream when it is the smaller",
         {8000000, 1000000, 100000, {}, 0, Custom(0, 0.09e-3L)},
         {8, 9, 0, 0, 9}},
        // 10 ns a byte: 80 ms after the data, even where a stream's files
        // run alongside it; the framing is worked on too.
        {"work per byte after a stream and its files",
         {8000000, 1000000, 100000, {}, 0, Custom(0, 0.09e-3L, 0, 0, 0, 0, 10e-9L)},
         {8, 9, 0, 0, 9.08L, 0.08L}},
        {"work per byte on the framing too",
         {1000000, 1000000, 1000, {}, 0, Custom(1, 0, 1000, 0, 0, 0, 10e-9L)},
         {2, 0, 0, 0, 2.02L, 0.02L}},
        {"set-up once",
         {1000000, 1000000, 1, {}, 0, Custom(0, 0.22e-3L, 0, 1.4L)},
         {1, 0.22e-3L, 0, 1.4L, 2.4L}},
        // 1.4 s and 11 round trips of 0.1 s; a stream's slow start as below.
        {"set-up's round trips once",
         {14480000, SegmentRate, 3, {}, TenthSecond, Custom(0, 0, 0, 1.4L, 0, 11)},
         {10, 0, 0.25L, 2.5L, 12.75L}},
        {"set-up's round trips without a round trip",
         {1000000, 1000000, 1, {}, 0, Custom(0, 0, 0, 0, 0, 11)},
         {1, 0, 0, 0, 1}},
        {"slow start once for a stream",
         {14480000, SegmentRate, 1, {}, TenthSecond, {}},
         {10, 0, 0.25L, 0, 10.25L}},
        // 200 KB ends in the fourth round trip: the first three lose.
        {"slow start of a single 200 KB file on a new connection",
         {204800, SegmentRate, 1, {}, TenthSecond, Custom(2, 0)},
         {204800 / SegmentRate, 0.2L, 0.23L, 0, 204800 / SegmentRate + 0.43L}},
        {"slow start of 1000 files of 50 KB, a connection each",
         {51200000, SegmentRate, 1000, {}, TenthSecond, Custom(2, 1.3e-3L)},
         {51200000 / SegmentRate, 201.3L, 170, 0, 51200000 / SegmentRate + 371.3L}},
        // From the histogram: 4 KB files fit the first window, 100 KB files
        // lose 230 ms each. Taken as equal (52 KB each) they would lose 170.
        {"slow start per file from the histogram",
         {53248000, SegmentRate, 1000, Mixed, TenthSecond, Custom(2, 0)},
         {53248000 / SegmentRate, 200, 115, 0, 53248000 / SegmentRate + 315}},
        {"every part together",
         {8192000, SegmentRate, 2000, Small4K, TenthSecond, Custom(0, 0.1e-3L, 512, 1.4L, 512)},
         {9216000 / SegmentRate, 0.2L, 0.25L, 1.4L, 9216000 / SegmentRate + 1.65L}},
        {"no speed: the transfer never ends",
         {1000, 0, 10, {}, 1, TransferWayMethod(TTransferWay::RsyncOverSsh)},
         {0, 0, 0, 0, 0}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TTransferTime T = EstimateTransferTime(C.Plan);
        const auto Near = [](Extended Actual, Extended Expected) {
            return std::fabs(Actual - Expected) <= 1e-15L * std::max<Extended>(1, Expected);
        };
        EXPECT_TRUE(Near(T.Data, C.Expected.Data)) << static_cast<double>(T.Data);
        EXPECT_TRUE(Near(T.Files, C.Expected.Files)) << static_cast<double>(T.Files);
        EXPECT_TRUE(Near(T.SlowStart, C.Expected.SlowStart)) << static_cast<double>(T.SlowStart);
        EXPECT_TRUE(Near(T.Setup, C.Expected.Setup)) << static_cast<double>(T.Setup);
        EXPECT_TRUE(Near(T.Processing, C.Expected.Processing)) << static_cast<double>(T.Processing);
        EXPECT_TRUE(Near(T.Total, C.Expected.Total)) << static_cast<double>(T.Total);
    }
}

TEST(TransferPlan, PaddingFromTheHistogramIsExactBelowOneBlock) {
    // An empty file has no data block; the others pad to one block each.
    TTransferPlan Plan{612, 1, 4, Histogram({{1, 0}, {1, 1}, {1, 100}, {1, 511}}), 0,
                       TransferWayMethod(TTransferWay::TarStream)};
    EXPECT_EQ(EstimateTransferTime(Plan).Data, 612 + 4 * 512 + (511 + 412 + 1));
    // Taken as four files of 153 bytes they would pad 359 bytes each.
    Plan.Histogram.reset();
    EXPECT_EQ(EstimateTransferTime(Plan).Data, 612 + 4 * 512 + 4 * 359);
}

TEST(TransferPlan, HistogramThatDisagreesWithTheFilesOrBytesIsNotUsed) {
    // The files then count as equally large: about 52 KB each, 170 ms lost.
    TTransferPlan Plan{53248000, SegmentRate, 1000, Histogram({{500, 4096}, {500, 102400}}),
                       TenthSecond, Custom(2, 0)};
    EXPECT_NEAR(static_cast<double>(EstimateTransferTime(Plan).SlowStart), 115, 1e-12);
    Plan.Files = 999;
    EXPECT_NEAR(static_cast<double>(EstimateTransferTime(Plan).SlowStart), 999 * 0.17, 1e-12);
    Plan.Files = 1000;
    Plan.Bytes += 1;
    EXPECT_NEAR(static_cast<double>(EstimateTransferTime(Plan).SlowStart), 170, 1e-12);
}

TEST(TransferPlan, InputsWithoutMeaningCountAsNone) {
    TTransferPlan Plan{1000, 1000, 0, {}, -1, Custom(-2, -1, -512, std::nan(""), 0, 5, -1e-9L)};
    TTransferTime T = EstimateTransferTime(Plan);
    EXPECT_EQ(T.Total, 1);
    EXPECT_EQ(T.Files + T.SlowStart + T.Setup + T.Processing, 0);
    // A round trip that counts, with set-up round trips that do not.
    Plan.RoundTripSeconds = 0.5L;
    for (const Extended SetupRoundTrips : {-3.0L, static_cast<Extended>(std::nan(""))}) {
        Plan.Method.SetupRoundTrips = SetupRoundTrips;
        T = EstimateTransferTime(Plan);
        EXPECT_EQ(T.Setup, 0) << static_cast<double>(SetupRoundTrips);
        EXPECT_EQ(T.Total, 1) << static_cast<double>(SetupRoundTrips);
    }
}

TEST(TransferPlan, TotalOutOfTheExtendedRangeIsARangeError) {
    const TTransferPlan Plan{1, 1, std::numeric_limits<std::uint64_t>::max(), {}, 0,
                             Custom(0, std::numeric_limits<Extended>::max())};
    EXPECT_THROW(EstimateTransferTime(Plan), ERangeError);
}

TEST(TransferPlan, PresetsOfEveryWay) {
    struct TPreset {
        TTransferWay Way;
        TTransferMethod Method;
    };
    const TPreset Presets[] = {
        {TTransferWay::DataOnly, {}},
        {TTransferWay::TarStream, {0, 0.17e-3L, 512, 0.014L, 512, 1.5L}},
        {TTransferWay::Rsync, {0, 0.16e-3L, 78, 0.115L, 0, 11.5L}},
        {TTransferWay::RsyncOverSsh, {0, 0.15e-3L, 86, 0.284L, 0, 18.1L}},
        {TTransferWay::HttpOneConnection, {1, 0.05e-3L, 511, 0.022L, 0, 1}},
        {TTransferWay::HttpConnectionPerFile, {2, 0.13e-3L, 523, 0.022L, 0, 0}},
        {TTransferWay::Custom, {}},
    };
    for (const TPreset& P : Presets) {
        EXPECT_EQ(TransferWayMethod(P.Way), P.Method) << static_cast<int>(P.Way);
    }
}

TEST(FileSizeHistogram, BucketsArePowersOfTwoAndMergeAddsUp) {
    TFileSizeHistogram A = Histogram({{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4096}, {1, 8191}});
    EXPECT_EQ(A.Count[0], 1u);
    EXPECT_EQ(A.Count[1], 1u);
    EXPECT_EQ(A.Count[2], 2u);
    EXPECT_EQ(A.Bytes[2], 5u);
    EXPECT_EQ(A.Count[13], 2u);
    EXPECT_EQ(A.Files(), 6u);
    EXPECT_EQ(A.TotalBytes(), 0u + 1 + 2 + 3 + 4096 + 8191);

    TFileSizeHistogram B;
    B.Add(std::numeric_limits<std::uint64_t>::max());
    B.Add(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(B.Count[64], 2u);
    EXPECT_EQ(B.Bytes[64], std::numeric_limits<std::uint64_t>::max()); // saturated
    A.Merge(B);
    EXPECT_EQ(A.Files(), 8u);
    EXPECT_EQ(A.TotalBytes(), std::numeric_limits<std::uint64_t>::max());
}

// With one file, no round trip and the way "Data only" the plan's time is
// today's estimate to the last bit, in either multiples.
TEST(TransferPlan, DefaultsGiveTheEstimateBitForBitOnRandomInputs) {
    std::mt19937_64 Random(20261217);
    std::uniform_real_distribution<double> Exponent(-2, 3);
    int Compared = 0;
    for (int I = 0; I < 20000; ++I) {
        const auto Multiples = I % 2 == 0 ? TMultiples::Binary : TMultiples::Decimal;
        const Extended DataSize = std::pow(10.0L, static_cast<Extended>(Exponent(Random)));
        const auto SizeUnit = static_cast<TSizeUnit>(Random() % SizeUnitCount);
        const Extended Bandwidth = std::pow(10.0L, static_cast<Extended>(Exponent(Random)));
        const auto BandwidthUnit = static_cast<TBandwidthUnit>(Random() % BandwidthUnitCount);
        const auto Efficiency = static_cast<std::uint8_t>(Random() % 101);
        TTransferEstimate E;
        try {
            E = EstimateTransfer(DataSize, SizeUnit, Bandwidth, BandwidthUnit, Efficiency, false,
                                 Multiples);
        } catch (const ERangeError&) {
            continue;
        }
        TTransferPlan Plan;
        Plan.Bytes = E.Size;
        Plan.BytesPerSecond = E.Speed;
        ASSERT_EQ(EstimateTransferTime(Plan).Total, E.Period.TotalSeconds)
            << static_cast<double>(DataSize) << " " << SizeUnitName(SizeUnit) << ", "
            << static_cast<double>(Bandwidth) << " " << BandwidthUnitName(BandwidthUnit) << ", "
            << int(Efficiency) << " %";
        ++Compared;
    }
    EXPECT_GT(Compared, 15000);
}

} // namespace
} // namespace zovorad
