// The rules of the estimator window's inputs.
#include "window/EstimatorInputs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace zovorad {

namespace {

// Works out what the estimator window shows from its plain inputs and carries the remembered
// choices in and out. Estimate computes the size and speed first; with the details open it then
// builds a plan from those two results, and the plan's time replaces the first period. A missing
// amount gives nullopt, while an estimate, length or conversion out of range throws ERangeError.
// The tests for a positive amount are written so that a NaN fails them too.
constexpr Extended MillisecondsPerSecond = 1000;
constexpr Extended NanosecondsPerSecond = 1e9L;
constexpr Extended TwoPow64 = 18446744073709551616.0L;

// A converted bandwidth is at most a 3-decimal speed divided by 128 (one
// step of 1024 over eight bits), which needs 10 decimals; a step of 1000
// needs fewer.
constexpr int MaxConvertedDecimals = 10;

} // namespace

// Scales seconds to the fields' units, so 0.002 seconds a file becomes 2 milliseconds. PadToBlock
// has no place among the six numbers, so a caller that wants it back from Method must keep it
// separately.
TWayNumbers TWayNumbers::Of(const TTransferMethod& M) {
    return {static_cast<Extended>(M.RoundTripsPerFile),
            M.PerFileSeconds * MillisecondsPerSecond,
            static_cast<Extended>(M.FramingBytesPerFile),
            M.SetupSeconds,
            M.SetupRoundTrips,
            M.PerByteSeconds * NanosecondsPerSecond};
}

TTransferMethod TWayNumbers::Method(std::uint32_t PadToBlock) const {
    TTransferMethod M;
    // In the default rounding mode a tie goes to the even number: 2.5 round trips become 2, 3.5
    // become 4. SetupRoundTrips is passed on unrounded.
    M.RoundTripsPerFile = std::nearbyint(RoundTripsPerFile);
    M.PerFileSeconds = PerFileMilliseconds / MillisecondsPerSecond;
    M.FramingBytesPerFile = std::nearbyint(FramingBytes);
    M.SetupSeconds = SetupSeconds;
    M.PadToBlock = PadToBlock;
    M.SetupRoundTrips = SetupRoundTrips;
    M.PerByteSeconds = WorkPerByteNanoseconds / NanosecondsPerSecond;
    return M;
}

std::string TCustomWay::Text() const {
    std::ostringstream Out;
    Out.imbue(std::locale::classic());
    // Seventeen digits bring each double back unchanged when FromText reads it; what an Extended
    // holds beyond a double is lost in the cast below.
    Out.precision(std::numeric_limits<double>::max_digits10);
    const TWayNumbers& N = Numbers;
    for (const Extended Number : {N.RoundTripsPerFile, N.PerFileMilliseconds, N.FramingBytes,
                                  N.SetupSeconds, N.SetupRoundTrips, N.WorkPerByteNanoseconds}) {
        Out << static_cast<double>(Number) << ' ';
    }
    Out << PadToBlock;
    return Out.str();
}

// Reads the numbers in the order in which Text writes them; one bad number rejects the whole text,
// so a caller never gets a half-filled way.
std::optional<TCustomWay> TCustomWay::FromText(std::string_view Text) {
    std::istringstream In{std::string(Text)};
    In.imbue(std::locale::classic());
    double Numbers[6] = {};
    for (double& Number : Numbers) {
        // Each number as its field may hold it: not negative, and finite.
        if (!(In >> Number) || !std::isfinite(Number) || Number < 0 || Number > 1e15) {
            return std::nullopt;
        }
    }
    std::uint32_t Pad = 0;
    std::string Rest;
    // A further word after the padding rejects the text, while trailing blanks do not: "1 0 0 0 0
    // 0 4096 7" gives nothing.
    if (!(In >> Pad) || (In >> Rest)) {
        return std::nullopt;
    }
    return TCustomWay{{Numbers[0], Numbers[1], Numbers[2], Numbers[3], Numbers[4], Numbers[5]}, Pad};
}

TTransferPlan TDetailsInputs::Plan(std::uint64_t Bytes, Extended BytesPerSecond) const {
    TTransferPlan P;
    P.Bytes = Bytes;
    P.BytesPerSecond = BytesPerSecond;
    // A count that 64 bits cannot hold is out of range like any other.
    const Extended Count = std::nearbyint(Files);
    if (!(Count < TwoPow64)) {
        throw ERangeError();
    }
    // Zero, a fraction that rounds to zero or a negative number counts as one file.
    P.Files = static_cast<std::uint64_t>(std::max<Extended>(Count, 1));
    P.Histogram = FileSizes;
    P.RoundTripSeconds = RoundTripMilliseconds / MillisecondsPerSecond;
    P.Method = Numbers.Method(PadToBlock);
    return P;
}

std::optional<TEstimatorInputs::TResult> TEstimatorInputs::Estimate() const {
    const bool HasSize = DataSize.Value > 0;
    if (!(HasSize || Details.Open) || !(Bandwidth.Value > 0)) {
        return std::nullopt;
    }
    TResult R;
    // The efficiency is clamped before the cast because an out-of-range conversion to eight bits
    // is undefined; the cast drops a fraction, so 95.7 counts as 95.
    R.Estimate = EstimateTransfer(
        DataSize.Value, static_cast<TSizeUnit>(DataSize.Unit), Bandwidth.Value,
        static_cast<TBandwidthUnit>(Bandwidth.Unit),
        static_cast<std::uint8_t>(std::clamp<Extended>(Efficiency, 0, MaximumEfficiency)), ShortEta,
        Multiples());
    // While the details are closed the estimate is the data alone, as if
    // every detail had its start value.
    if (Details.Open) {
        R.Plan = Details.Plan(R.Estimate.Size, R.Estimate.Speed);
        R.Time = EstimateTransferTime(*R.Plan);
        R.Estimate.Period = BreakDownPeriod(R.Time.Total, ShortEta);
    }
    // Without a size this point is reached only with the details open, so Time has been computed
    // by now.
    if (!HasSize && !(R.Time.Total > 0)) {
        return std::nullopt;
    }
    return R;
}

std::optional<std::uint64_t> TEstimatorInputs::Length() const {
    if (!(DataSize.Value > 0)) {
        return std::nullopt;
    }
    const std::int64_t Bytes = RoundToInt64(DataSize.Value * UnitMultiple(DataSize.Unit, Multiples()));
    if (Bytes < 0) {
        throw ERangeError();
    }
    return static_cast<std::uint64_t>(Bytes);
}

TChoices TEstimatorInputs::Choices(TChoices Kept) const {
    Kept.DecimalUnits = DecimalUnits;
    Kept.ShortEta = ShortEta;
    Kept.ConvertAutomatically = Converter.Automatically;
    Kept.UseTheSameMultiple = Converter.SameMultiple;
    Kept.SetMaximumEfficiency = Converter.MaximumEfficiency;
    Kept.DetailsOpen = Details.Open;
    Kept.TransferWay = Details.ChosenWay;
    // A custom way at its start values is kept as no text, which TakeChoices turns back into the
    // same values because FromText finds no number in it.
    Kept.CustomWay = Details.Custom == TCustomWay{} ? std::string() : Details.Custom.Text();
    return Kept;
}

// Sets ChosenWay and Custom but leaves Way, Numbers and PadToBlock alone, so the way in force does
// not change here.
void TEstimatorInputs::TakeChoices(const TChoices& C) {
    DecimalUnits = C.DecimalUnits;
    ShortEta = C.ShortEta;
    Converter = {C.ConvertAutomatically, C.UseTheSameMultiple, C.SetMaximumEfficiency};
    Details.Open = C.DetailsOpen;
    Details.ChosenWay = C.TransferWay;
    Details.Custom = TCustomWay::FromText(C.CustomWay).value_or(TCustomWay{});
}

std::optional<TBandwidthConversion> ConvertToBandwidth(TEstimatorInputs& In) {
    const Extended Speed = In.TransferSpeed.Value;
    if (!(Speed > 0)) {
        return std::nullopt;
    }
    const int TransferUnit = In.TransferSpeed.Unit;
    // A speed beyond every bandwidth the extended format holds has no
    // conversion.
    if (!std::isfinite(Speed * 8 * UnitMultiple(TransferUnit, In.Multiples()))) {
        throw ERangeError();
    }
    TAmount Bandwidth;
    if (In.Converter.SameMultiple) {
        // The ordinal is carried over, which needs the transfer and bandwidth units to stay in the
        // same order: 5 KB/s becomes 40 Kbps.
        Bandwidth = {Speed * 8, TransferUnit};
    } else {
        const TBandwidthPreset P =
            SpeedToBandwidth(Speed, static_cast<TTransferUnit>(TransferUnit), In.Multiples());
        Bandwidth = {P.Value, P.Unit};
    }
    // The inputs are written only after the range check and the conversion, so a throw from either
    // leaves them as they were.
    In.Bandwidth = Bandwidth;
    if (In.Converter.MaximumEfficiency) {
        In.Efficiency = MaximumEfficiency;
    }
    // The decimals of the new unit, raised to what the converted number
    // needs, so that the bandwidth shows exactly the transfer speed
    // converted: 200 B/s is 1.5625 Kbps, not 1.56, and 0.1 KB/s is 819.2
    // bps, not 819.
    const int Needed = CountDecimals(Bandwidth.Value);
    // A fraction that needs more than 10 decimals falls back to those of its unit, so a long one
    // in Kbps shows 2.
    return TBandwidthConversion{
        std::max(BandwidthDecimals(Bandwidth.Unit), Needed <= MaxConvertedDecimals ? Needed : 0)};
}

std::string AtMostText(const std::string& Subject, Extended Max, const std::string& Unit,
                       const std::string& Thousands) {
    // Rounding down keeps the stated limit from exceeding Max: 99.9 is given as 99.
    const Extended Whole = std::floor(Max);
    return Subject + ": at most " +
           (Whole < TwoPow64 ? FormatGroupedCount(static_cast<std::uint64_t>(Whole), Thousands)
                             : FormatGrouped(Whole, Thousands)) +
           (Unit.empty() ? "" : " " + Unit);
}

std::string NotAUnitText(const std::string& Subject, const std::string& Word,
                         const std::string& Units) {
    return Subject + ": \"" + Word + "\" is no unit of this field (" + Units + ")";
}

int SizeDecimals(int UnitIndex) {
    return UnitIndex == suBytes ? 0 : 2;
}

int TransferDecimals(int UnitIndex) {
    return UnitIndex == tuBps ? 0 : UnitIndex == tuKBps ? 2 : 3;
}

int BandwidthDecimals(int UnitIndex) {
    return UnitIndex == buBps ? 0 : UnitIndex == buKbps ? 2 : 3;
}

} // namespace zovorad
