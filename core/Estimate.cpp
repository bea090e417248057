#include "core/Estimate.h"

#include "core/CalendarPeriod.h"

namespace zovorad {

TTransferEstimate EstimateTransfer(Extended DataSize, TSizeUnit SizeUnit, Extended Bandwidth,
                                   TBandwidthUnit BandwidthUnit, std::uint8_t Efficiency,
                                   bool ShortFormat, TMultiples Multiples) {
    TTransferEstimate E;

    E.Speed = ((Bandwidth * UnitMultiple(BandwidthUnit, Multiples)) / 8) *
              (static_cast<Extended>(Efficiency) / 100);
    // A speed past the extended range (or not a number) leaves nothing sensible
    // to show: it fails like every other value out of range.
    if (!std::isfinite(E.Speed))
        throw ERangeError();

    const std::int64_t Bytes = RoundToInt64(DataSize * UnitMultiple(SizeUnit, Multiples));
    // A negative count has no meaning as a size; storing it unsigned would turn
    // it into an enormous one.
    if (Bytes < 0)
        throw ERangeError();
    E.Size = static_cast<std::uint64_t>(Bytes);

    Extended T = 0;
    if (E.Speed != 0)
        T = static_cast<Extended>(E.Size) / E.Speed;
    E.Period = BreakDownPeriod(SnapToWholeSecond(T), ShortFormat);
    return E;
}

TTransferSpeed TimeToSpeed(Extended DataSize, TSizeUnit SizeUnit, const TTransferPeriod& Period,
                           TMultiples Multiples) {
    const std::int64_t Bytes = RoundToInt64(DataSize * UnitMultiple(SizeUnit, Multiples));
    if (Bytes < 0)
        throw ERangeError(); // no meaning as a size; unsigned it would be enormous

    // Counts past 2^64 seconds stay far beyond 2^63 as extended products,
    // so they fail below instead of wrapping into a small period.
    const auto Count = [](std::uint64_t N) { return static_cast<Extended>(N); };
    const Extended S = CalendarSeconds({Count(Period.Years), Count(Period.Months),
                                        Count(Period.Weeks), Count(Period.Days),
                                        Count(Period.Hours), Count(Period.Minutes), Period.Seconds});

    const std::int64_t Total = RoundToInt64(S);
    if (Total < 0)
        throw ERangeError(); // a negative period, from negative seconds
    if (Total == 0) {
        if (Bytes == 0)
            throw ERangeError(); // zero divided by zero
        throw EZeroDivide();
    }
    return MakeTransferSpeed(static_cast<Extended>(static_cast<std::uint64_t>(Bytes)) /
                                 static_cast<Extended>(static_cast<std::uint64_t>(Total)),
                             Multiples);
}

} // namespace zovorad
