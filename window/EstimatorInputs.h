// The inputs of the estimator window as plain values, and the rules that
// read and write them: the estimate, the transfer speed's conversion to a
// bandwidth, the remembered choices and the plan of the details.
#pragma once

#include "core/TransferPlan.h"
#include "core/Estimate.h"
#include "core/NumberTexts.h"
#include "window/Settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zovorad {

// A number with the ordinal of its unit.
struct TAmount {
    Extended Value = 0;
    int Unit = 0;
    bool operator==(const TAmount&) const = default;
};

// How the transfer speed turns into a bandwidth.
struct TConverterOptions {
    bool Automatically = true;     // "Convert automatically"
    bool SameMultiple = true;      // "Use the same multiple"
    bool MaximumEfficiency = true; // "Set maximum efficiency"
    bool operator==(const TConverterOptions&) const = default;
};

// The six numbers of a way, in the units their fields show.
struct TWayNumbers {
    Extended RoundTripsPerFile = 0;
    Extended PerFileMilliseconds = 0;
    Extended FramingBytes = 0;
    Extended SetupSeconds = 0;
    Extended SetupRoundTrips = 0;
    Extended WorkPerByteNanoseconds = 0;
    bool operator==(const TWayNumbers&) const = default;

    // The numbers of a method.
    static TWayNumbers Of(const TTransferMethod& Method);
    // The method of the numbers, padding its files to PadToBlock bytes.
    TTransferMethod Method(std::uint32_t PadToBlock) const;
};

// The numbers of "Custom" with the padding of the way they came from, kept
// between runs as a line of text ("1 0 0 0 0 0 4096": the six numbers in
// the C locale, then the padding); nothing for a text that holds no such
// numbers.
struct TCustomWay {
    TWayNumbers Numbers;
    std::uint32_t PadToBlock = 0;
    bool operator==(const TCustomWay&) const = default;

    std::string Text() const;
    static std::optional<TCustomWay> FromText(std::string_view Text);
};

// The details: the files, the round trip and the way the data moves.
struct TDetailsInputs {
    bool Open = false;
    Extended Files = 1;
    // The sizes of the files, when a walk gave them.
    std::optional<TFileSizeHistogram> FileSizes;
    Extended RoundTripMilliseconds = 0;
    TTransferWay Way = TTransferWay::DataOnly;       // the way the list shows
    TTransferWay ChosenWay = TTransferWay::DataOnly; // the way last chosen, kept between runs
    TWayNumbers Numbers;
    std::uint32_t PadToBlock = 0; // of the way whose numbers these are
    TCustomWay Custom;            // the numbers "Custom" had last

    // The plan of a transfer of Bytes at BytesPerSecond. ERangeError for a
    // number of files that 64 bits cannot hold.
    TTransferPlan Plan(std::uint64_t Bytes, Extended BytesPerSecond) const;
};

inline constexpr int DefaultSizeUnit = suMegabytes;
inline constexpr int DefaultTransferUnit = tuKBps;
inline constexpr int DefaultBandwidthUnit = buMbps;
inline constexpr int DefaultEfficiency = 95;
inline constexpr int MaximumEfficiency = 100;

// Everything the estimate is made from; the defaults are the start-up state.
struct TEstimatorInputs {
    TAmount DataSize{0, DefaultSizeUnit};           // a TSizeUnit
    TAmount TransferSpeed{0, DefaultTransferUnit};  // a TTransferUnit
    TAmount Bandwidth{0, DefaultBandwidthUnit};     // a TBandwidthUnit
    Extended Efficiency = DefaultEfficiency;        // percent
    bool DecimalUnits = false;
    bool ShortEta = false;
    TConverterOptions Converter;
    TDetailsInputs Details;

    // The multiples in force: decimal with decimal units.
    TMultiples Multiples() const {
        return DecimalUnits ? TMultiples::Decimal : TMultiples::Binary;
    }

    // The estimate, with the details' time while they are open; the parts
    // of that time in Time and the plan in Plan. nullopt while there is no
    // bandwidth, or no size and no time of the files' own (zero bytes in
    // files that still cost their round trips take a time). ERangeError
    // when a result leaves its range.
    struct TResult {
        TTransferEstimate Estimate;
        std::optional<TTransferPlan> Plan;
        TTransferTime Time;
    };
    std::optional<TResult> Estimate() const;
    // The size in bytes, known without a bandwidth; nullopt while there is
    // no size. ERangeError for a count out of range.
    std::optional<std::uint64_t> Length() const;

    // The choices that the inputs hold, over the others of Kept.
    TChoices Choices(TChoices Kept = {}) const;
    // Takes up the choices that the inputs hold.
    void TakeChoices(const TChoices& Choices);
};

// What the transfer speed's conversion gives the bandwidth field: the
// decimals it shows, enough for the converted number exactly.
struct TBandwidthConversion {
    int Decimals = 0;
};
// Converts the transfer speed into the bandwidth, as the converter's options
// say, and sets the efficiency to the maximum when they ask for it. nullopt,
// with the inputs as they were, when there is no speed to convert;
// ERangeError, with the inputs as they were, for a speed beyond every
// bandwidth.
std::optional<TBandwidthConversion> ConvertToBandwidth(TEstimatorInputs& Inputs);

// What a field says when it refuses a number or a word, naming itself by
// Subject: "Files: at most 18,446,744,073,709,551,615" (Max, grouped by
// Thousands, and its Unit when there is one), and "Round trip: \"s\" is no
// unit of this field (ms)".
std::string AtMostText(const std::string& Subject, Extended Max, const std::string& Unit,
                       const std::string& Thousands);
std::string NotAUnitText(const std::string& Subject, const std::string& Word,
                         const std::string& Units);

// Decimals that the size, transfer speed and bandwidth fields show and
// accept for the unit of that ordinal.
int SizeDecimals(int UnitIndex);
int TransferDecimals(int UnitIndex);
int BandwidthDecimals(int UnitIndex);

} // namespace zovorad
