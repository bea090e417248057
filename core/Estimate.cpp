#include "core/Estimate.h"

namespace zovorad {

namespace {

// Units of TimeToSpeed: a mean tropical year and one twelfth of it.
constexpr std::uint64_t ConversionYear = 31556926;
constexpr Extended ConversionMonth = 2629743.83L;

// 64-bit product of a count and a whole number of seconds. A product past
// 2^64 is a period far beyond 2^63 seconds, so it fails as such instead of
// wrapping into a small, plainly wrong period.
std::uint64_t CheckedProduct(std::uint64_t Count, std::uint64_t Seconds) {
    std::uint64_t Product = 0;
    if (__builtin_mul_overflow(Count, Seconds, &Product))
        throw ERangeError();
    return Product;
}

} // namespace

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

    Extended S = static_cast<Extended>(CheckedProduct(Period.Years, ConversionYear)) +
                 static_cast<Extended>(Period.Months) * ConversionMonth;
    S = static_cast<Extended>(CheckedProduct(Period.Weeks, SecondsPerWeek)) + S;
    S = static_cast<Extended>(CheckedProduct(Period.Days, SecondsPerDay)) + S;
    S = static_cast<Extended>(CheckedProduct(Period.Hours, SecondsPerHour)) + S;
    S = static_cast<Extended>(CheckedProduct(Period.Minutes, SecondsPerMinute)) + S;
    S = S + Period.Seconds;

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
