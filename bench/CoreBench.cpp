// Cost of one recalculation of the estimator and of its texts.
#include "core/ByteSizeTexts.h"
#include "core/TransferPlan.h"
#include "core/Estimate.h"
#include "core/NumberTexts.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zovorad;

void BM_EstimateTransfer(benchmark::State& State) {
    Extended Size = 700;
    for (auto _ : State) {
        // Handing the result to DoNotOptimize keeps the compiler from dropping a call whose value
        // nothing else uses.
        benchmark::DoNotOptimize(EstimateTransfer(Size, suMegabytes, 8, buMbps, 95, false));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EstimateTransfer);

void BM_FormatDuration(benchmark::State& State) {
    // Made once before the loop, so that the timing holds the formatting alone.
    const TTransferEstimate E = EstimateTransfer(1, suTerabytes, 1, buBps, 95, false);
    for (auto _ : State)
        benchmark::DoNotOptimize(FormatDuration(E.Period, State.range(0) != 0));
}
// Arg(0) and Arg(1) become State.range(0), so the two runs time FormatDuration with its second
// argument false and then true.
BENCHMARK(BM_FormatDuration)->Arg(0)->Arg(1);

void BM_MakeTransferSpeed(benchmark::State& State) {
    Extended Speed = 124518.4L;
    for (auto _ : State) {
        // Makes the compiler take Speed as possibly changed in each pass; with a known constant it
        // could work out the call beforehand or move it out of the loop.
        benchmark::DoNotOptimize(Speed);
        benchmark::DoNotOptimize(MakeTransferSpeed(Speed));
    }
}
BENCHMARK(BM_MakeTransferSpeed);

void BM_FormatFixed(benchmark::State& State) {
    Extended X = 1234.5678L;
    for (auto _ : State) {
        benchmark::DoNotOptimize(X);
        benchmark::DoNotOptimize(FormatFixed(X, 2));
    }
}
BENCHMARK(BM_FormatFixed);

void BM_FormatGrouped(benchmark::State& State) {
    // 7 * 2^60, a number of 19 digits, so that the text needs six separators.
    Extended X = 8070450532247928832.0L;
    for (auto _ : State) {
        benchmark::DoNotOptimize(X);
        benchmark::DoNotOptimize(FormatGrouped(X, ","));
    }
}
BENCHMARK(BM_FormatGrouped);

void BM_FormatByteSize(benchmark::State& State) {
    // 700 * 1024 * 1024 bytes.
    std::uint64_t Size = 734003200;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Size);
        benchmark::DoNotOptimize(FormatByteSize(Size, -1));
    }
}
BENCHMARK(BM_FormatByteSize);

// One whole recalculation as the window does it: estimate and all texts.
void BM_Recalculation(benchmark::State& State) {
    Extended Size = 1;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Size);
        // Made inside the loop, unlike in BM_FormatDuration, since the estimate is part of what is
        // timed here.
        const TTransferEstimate E = EstimateTransfer(Size, suGigabytes, 1, buMbps, 95, false);
        benchmark::DoNotOptimize(MakeTransferSpeed(E.Speed).Description);
        benchmark::DoNotOptimize(FormatGroupedCount(E.Size, ","));
        benchmark::DoNotOptimize(FormatByteSize(E.Size, -1));
        benchmark::DoNotOptimize(FormatDuration(E.Period, true));
    }
}
BENCHMARK(BM_Recalculation);

// The time of a plan whose histogram fills every bucket, for files on a
// connection each (slow start per bucket) and for one stream with padding.
void BM_TransferPlanFullHistogram(benchmark::State& State) {
    TTransferPlan Plan;
    TFileSizeHistogram Histogram;
    for (int K = 0; K < 64; ++K) {
        // The sizes 1, 2, 4 and so on up to 2^63 add up to 2^64 - 1, which still fits 64 bits; the
        // empty file added after the loop leaves that sum as it is.
        Histogram.Add(std::uint64_t{1} << K);
    }
    Histogram.Add(0);
    Plan.Histogram = Histogram;
    Plan.Files = Histogram.Files();
    Plan.Bytes = Histogram.TotalBytes();
    Plan.BytesPerSecond = 125e6L;
    Plan.RoundTripSeconds = 0.08L;
    Plan.Method = TransferWayMethod(State.range(0) != 0 ? TTransferWay::HttpConnectionPerFile
                                                        : TTransferWay::TarStream);
    for (auto _ : State) {
        benchmark::DoNotOptimize(Plan);
        benchmark::DoNotOptimize(EstimateTransferTime(Plan));
    }
}
BENCHMARK(BM_TransferPlanFullHistogram)->Arg(0)->Arg(1);

// What the directory walk adds per file to keep the sizes.
void BM_FileSizeHistogramAdd(benchmark::State& State) {
    TFileSizeHistogram Histogram;
    std::uint64_t Size = 1;
    for (auto _ : State) {
        Size = Size * 6364136223846793005u + 1442695040888963407u;
        // The low six bits of this generator go through all 64 values in every 64 steps, so the
        // shift spreads the sizes over all magnitudes. The mask keeps the shift below 64, where it
        // would be undefined. The start value is fixed, so each run adds the same sizes.
        Histogram.Add(Size >> (Size & 63));
        benchmark::DoNotOptimize(Histogram);
    }
}
BENCHMARK(BM_FileSizeHistogramAdd);

} // namespace

BENCHMARK_MAIN();
