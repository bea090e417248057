#include "core/TransferPlan.h"

#include "core/Durations.h"

#include <algorithm>
#include <cmath>

namespace zovorad {

namespace {

// Inputs that make no sense as an amount count as none.
Extended Amount(Extended X) {
    return X > 0 ? X : 0;
}

// Files that count as equally large: Count of them holding Bytes together.
struct TFileGroup {
    std::uint64_t Count = 0;
    std::uint64_t Bytes = 0;
};

// The padding of Count files of Bytes together up to whole blocks of Block
// bytes, the files as equal as whole bytes allow: Bytes mod Count of them one
// byte larger than the rest. Exact for files that are truly equal, and for
// every bucket of a histogram below Block bytes (each of its files pads to
// one block).
Extended Padding(const TFileGroup& Group, std::uint32_t Block) {
    if (Block == 0 || Group.Count == 0) {
        return 0;
    }
    const std::uint64_t Small = Group.Bytes / Group.Count;
    const std::uint64_t Larger = Group.Bytes % Group.Count;
    const auto Pad = [Block](std::uint64_t Size) {
        return static_cast<Extended>((Block - Size % Block) % Block);
    };
    return static_cast<Extended>(Group.Count - Larger) * Pad(Small) +
           static_cast<Extended>(Larger) * Pad(Small + 1);
}

// The time that slow start loses against the full rate while a new
// connection carries Bytes: every round trip whose window is below the
// bandwidth-delay product sends a window and then waits for the rest of the
// round trip, except the last one, which ends with the data.
Extended SlowStartLoss(Extended Bytes, Extended Rate, Extended RoundTrip) {
    const Extended FullWindow = Rate * RoundTrip;
    Extended Window = InitialWindowSegments * SegmentBytes;
    Extended Sent = 0;
    Extended Lost = 0;
    // The window passes any byte count of 64 bits within 51 doublings.
    while (Window < FullWindow && Sent + Window < Bytes) {
        Lost += RoundTrip - Window / Rate;
        Sent += Window;
        Window *= 2;
    }
    return Lost;
}

template <class TVisit> void ForEachGroup(const TTransferPlan& Plan, std::uint64_t Files,
                                          const TVisit& Visit) {
    const TFileSizeHistogram* Histogram = Plan.Histogram ? &*Plan.Histogram : nullptr;
    if (Histogram && Histogram->Files() == Files && Histogram->TotalBytes() == Plan.Bytes) {
        for (std::size_t K = 0; K < Histogram->Count.size(); ++K) {
            if (Histogram->Count[K] != 0) {
                Visit(TFileGroup{Histogram->Count[K], Histogram->Bytes[K]});
            }
        }
    } else {
        Visit(TFileGroup{Files, Plan.Bytes});
    }
}

} // namespace

void TFileSizeHistogram::Merge(const TFileSizeHistogram& Other) {
    for (std::size_t K = 0; K < Count.size(); ++K) {
        Count[K] = SaturatingAdd(Count[K], Other.Count[K]);
        Bytes[K] = SaturatingAdd(Bytes[K], Other.Bytes[K]);
    }
}

std::uint64_t TFileSizeHistogram::Files() const {
    std::uint64_t Sum = 0;
    for (const std::uint64_t C : Count) {
        Sum = SaturatingAdd(Sum, C);
    }
    return Sum;
}

std::uint64_t TFileSizeHistogram::TotalBytes() const {
    std::uint64_t Sum = 0;
    for (const std::uint64_t B : Bytes) {
        Sum = SaturatingAdd(Sum, B);
    }
    return Sum;
}

// The tools on a two-core machine, both ends on it, the files in memory,
// nothing else running, as bench/eta_accuracy.sh measures them with
// CALIBRATE=1: how, and how these figures were chosen, see docs/DEVELOPING.md, "How
// exact the ETA is".
TTransferMethod TransferWayMethod(TTransferWay Way) {
    TTransferMethod M;
    switch (Way) {
    case TTransferWay::TarStream:
        M.PerFileSeconds = 0.17e-3L;
        M.FramingBytesPerFile = 512;
        M.PadToBlock = 512;
        M.SetupSeconds = 0.014L;
        M.SetupRoundTrips = 1.5L;
        break;
    case TTransferWay::Rsync:
        M.PerFileSeconds = 0.16e-3L;
        M.FramingBytesPerFile = 78;
        M.SetupSeconds = 0.115L;
        M.SetupRoundTrips = 11.5L;
        break;
    case TTransferWay::RsyncOverSsh:
        M.PerFileSeconds = 0.15e-3L;
        M.FramingBytesPerFile = 86;
        M.SetupSeconds = 0.284L;
        M.SetupRoundTrips = 18.1L;
        break;
    case TTransferWay::HttpOneConnection:
        M.RoundTripsPerFile = 1;
        M.PerFileSeconds = 0.05e-3L;
        M.FramingBytesPerFile = 511;
        M.SetupSeconds = 0.022L;
        M.SetupRoundTrips = 1;
        break;
    case TTransferWay::HttpConnectionPerFile:
        M.RoundTripsPerFile = 2;
        M.PerFileSeconds = 0.13e-3L;
        M.FramingBytesPerFile = 523;
        M.SetupSeconds = 0.022L;
        break;
    case TTransferWay::DataOnly:
    case TTransferWay::Custom:
        break;
    }
    return M;
}

TTransferTime EstimateTransferTime(const TTransferPlan& Plan) {
    TTransferTime T;
    const Extended Rate = Plan.BytesPerSecond;
    if (!(Rate > 0)) {
        return T;
    }
    const TTransferMethod& M = Plan.Method;
    const std::uint64_t Files = std::max<std::uint64_t>(Plan.Files, 1);
    const Extended FileCount = static_cast<Extended>(Files);
    const Extended RoundTrip = Amount(Plan.RoundTripSeconds);
    const Extended Framing = Amount(M.FramingBytesPerFile);
    const Extended RoundTripsPerFile = Amount(M.RoundTripsPerFile);

    Extended Padded = 0;
    ForEachGroup(Plan, Files, [&](const TFileGroup& G) { Padded += Padding(G, M.PadToBlock); });
    const Extended Wire = static_cast<Extended>(Plan.Bytes) + FileCount * Framing + Padded;
    T.Data = Wire / Rate;
    T.Processing = Wire * Amount(M.PerByteSeconds);

    T.Files = FileCount * (Amount(M.PerFileSeconds) + RoundTripsPerFile * RoundTrip);

    if (RoundTrip > 0) {
        if (RoundTripsPerFile >= 2) {
            // A connection per file: each file's bytes, with its framing and
            // padding, ramp up anew.
            ForEachGroup(Plan, Files, [&](const TFileGroup& G) {
                const Extended Count = static_cast<Extended>(G.Count);
                const Extended FileBytes =
                    (static_cast<Extended>(G.Bytes) + Padding(G, M.PadToBlock)) / Count + Framing;
                T.SlowStart += Count * SlowStartLoss(FileBytes, Rate, RoundTrip);
            });
        } else {
            T.SlowStart = SlowStartLoss(Wire, Rate, RoundTrip);
        }
    }

    T.Setup = Amount(M.SetupSeconds);
    if (M.SetupRoundTrips > 0) {
        T.Setup += M.SetupRoundTrips * RoundTrip;
    }
    const Extended Transfer =
        FilesOverlapData(M) ? std::max(T.Data, T.Files) : T.Data + T.Files;
    T.Total = SnapToWholeSecond(Transfer + T.Processing + T.SlowStart + T.Setup);
    if (!std::isfinite(T.Total)) {
        throw ERangeError();
    }
    return T;
}

} // namespace zovorad
