// The time a transfer takes beyond its bytes over the speed: the number of
// files and what is known of their sizes, the round-trip time and the way
// the data moves (round trips, a fixed time and framing bytes per file, a
// set-up time and the round trips it waits for), with the slow start of new
// TCP connections.
#pragma once

#include "core/Numeric.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace zovorad {

// File sizes in power-of-two buckets: bucket k holds the sizes s with
// std::bit_width(s) == k, that is 2^(k-1) <= s < 2^k; bucket 0 the empty
// files. Byte sums stop at 2^64 - 1 rather than wrapping.
struct TFileSizeHistogram {
    std::array<std::uint64_t, 65> Count{}, Bytes{};

    void Add(std::uint64_t Size) {
        const auto Bucket = static_cast<std::size_t>(std::bit_width(Size));
        ++Count[Bucket];
        Bytes[Bucket] = SaturatingAdd(Bytes[Bucket], Size);
    }
    void Merge(const TFileSizeHistogram& Other);
    std::uint64_t Files() const;
    std::uint64_t TotalBytes() const;
    bool operator==(const TFileSizeHistogram&) const = default;
};

// How the files travel, as the model counts it.
//  - RoundTripsPerFile: waits of one round trip each that every file costs
//    (a request and its answer: 1; a new connection's handshake as well: 2).
//    With none the files go as one stream: the per-file work then overlaps
//    the data. With two or more every file opens a connection of its own,
//    and each of them goes through slow start.
//  - PerFileSeconds: a fixed time per file (the work of both ends).
//  - FramingBytesPerFile: bytes sent per file beside its data (a header).
//  - SetupSeconds: once for the whole transfer (logging in, starting up).
//  - PadToBlock: each file's data is padded to a multiple of this many
//    bytes (a tar stream's 512); 0: no padding.
//  - SetupRoundTrips: the round trips that the set-up waits for before the
//    data flows (a connection's handshake, a protocol's greeting and
//    choices, a log-in), once for the whole transfer. It and PerByteSeconds
//    come after the older members, so that those keep their places in a
//    braced list.
struct TTransferMethod {
    Extended RoundTripsPerFile = 0;
    Extended PerFileSeconds = 0;
    Extended FramingBytesPerFile = 0;
    Extended SetupSeconds = 0;
    std::uint32_t PadToBlock = 0;
    Extended SetupRoundTrips = 0;
    // The processors' work on every byte that crosses, after the link's
    // time for it: a cipher and its checks.
    Extended PerByteSeconds = 0;
    bool operator==(const TTransferMethod&) const = default;
};

enum class TTransferWay : std::uint8_t {
    DataOnly,
    TarStream,
    Rsync,
    RsyncOverSsh,
    HttpOneConnection,
    HttpConnectionPerFile,
    Custom,
};

inline constexpr int TransferWayCount = 7;

// The numbers of a way, measured on an emulated link (see the definition);
// Custom and DataOnly: all 0.
TTransferMethod TransferWayMethod(TTransferWay Way);

// A transfer to estimate.
struct TTransferPlan {
    std::uint64_t Bytes = 0;
    Extended BytesPerSecond = 0; // bandwidth x efficiency
    std::uint64_t Files = 1;     // 0 counts as 1
    // The sizes of the files, when a walk gave them. Used only while it
    // agrees with Files and Bytes; otherwise, and without one, the files
    // count as equally large.
    std::optional<TFileSizeHistogram> Histogram;
    Extended RoundTripSeconds = 0;
    TTransferMethod Method;
};

// Seconds. Total = Data + Files + Processing + SlowStart + Setup, except
// that for a stream (no round trip per file) the larger of Data and Files
// counts instead of their sum; a total within a few units in the last place
// of a whole second is that second. Setup holds the set-up's round trips as
// well.
struct TTransferTime {
    Extended Data = 0, Files = 0, SlowStart = 0, Setup = 0, Total = 0;
    Extended Processing = 0; // part of the total, after the data
};

// A new TCP connection starts with a window of this many segments of this
// many bytes and doubles it every round trip.
inline constexpr Extended InitialWindowSegments = 10;
inline constexpr Extended SegmentBytes = 1448;

// True when the method's per-file work runs alongside the data.
inline bool FilesOverlapData(const TTransferMethod& Method) {
    return !(Method.RoundTripsPerFile > 0);
}

// The time of the plan and its parts. With 1 file, no round trip and a
// method of zeros the total is exactly Bytes / BytesPerSecond, the estimate
// of EstimateTransfer. A speed of 0 (or none) gives all zeros: the transfer
// never ends. Negative or undefined inputs count as 0. ERangeError when the
// total leaves the extended range.
TTransferTime EstimateTransferTime(const TTransferPlan& Plan);

} // namespace zovorad
