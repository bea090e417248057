/*
 * Scales raw byte and bit rates to a readable unit and builds their texts. MakeTransferSpeed and
 * MakeBandwidth each search for the largest unit that the rate reaches, divide by its multiplier
 * and append its name. SpeedToBandwidth goes back to plain bits per second first and then uses
 * MakeBandwidth. A unit's ordinal is both its index in the name tables and its exponent in
 * UnitMultiple, so the enums and the tables must keep the same order.
 */
#include "core/Units.h"

#include "core/NumberTexts.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace zovorad {

namespace {

const std::array<const char*, SizeUnitCount> SizeUnitNames = {"B",  "KB", "MB", "GB",
                                                              "TB", "PB", "EB"};
const std::array<const char*, TransferUnitCount> TransferUnitNames = {"B/s", "KB/s", "MB/s", "GB/s",
                                                                      "TB/s"};
const std::array<const char*, BandwidthUnitCount> BandwidthUnitNames = {"bps", "Kbps", "Mbps",
                                                                        "Gbps", "Tbps"};

} // namespace

std::string SizeUnitName(TSizeUnit Unit) {
    // The enum is backed by an unsigned byte, so a cast can yield values past the last name, but
    // no negative ones; an upper bound is enough.
    if (Unit >= SizeUnitNames.size())
        throw std::out_of_range("Unknown size unit");
    return SizeUnitNames[Unit];
}

std::string TransferUnitName(TTransferUnit Unit) {
    if (Unit >= TransferUnitNames.size())
        throw std::out_of_range("Unknown transfer unit");
    return TransferUnitNames[Unit];
}

std::string BandwidthUnitName(TBandwidthUnit Unit) {
    if (Unit >= BandwidthUnitNames.size())
        throw std::out_of_range("Unknown bandwidth unit");
    return BandwidthUnitNames[Unit];
}

Extended Power1024(int Power) {
    // Past +-2000 the power is infinite or zero in the extended format
    // anyway; clamping keeps 10 * Power clear of integer overflow.
    Power = std::clamp(Power, -2000, 2000);
    // ldexp changes only the binary exponent, so no rounding occurs: Power 2 gives 2^20 = 1048576.
    return std::ldexp(1.0L, 10 * Power);
}

Extended UnitMultiple(int Ordinal, TMultiples Multiples) {
    if (Multiples == TMultiples::Binary)
        return Power1024(Ordinal);
    // Whole 64-bit numbers: every one of them, up to 10^18, is exact in the
    // extended format's 64-bit significand.
    static constexpr std::uint64_t Powers1000[SizeUnitCount] = {
        1, 1000, 1000000, 1000000000, 1000000000000, 1000000000000000, 1000000000000000000,
    };
    if (Ordinal < 0 || Ordinal >= SizeUnitCount)
        throw std::out_of_range("Unknown decimal multiple");
    return static_cast<Extended>(Powers1000[Ordinal]);
}

TTransferSpeed MakeTransferSpeed(Extended BytesPerSecond, TMultiples Multiples) {
    // Largest unit first, because the loop stops at the first threshold reached. Bytes per second
    // is left out, being the default.
    static constexpr TTransferUnit Steps[] = {tuTBps, tuGBps, tuMBps, tuKBps};

    TTransferSpeed Speed;
    Speed.Unit = tuBps;
    Extended Divisor = 1;
    for (const TTransferUnit Step : Steps) {
        const Extended Threshold = UnitMultiple(Step, Multiples);
        // 1536 B/s becomes 1.5 KB/s with binary multiples and 1.536 KB/s with decimal ones. Rates
        // below the kilobyte step, zero and negative ones included, match nothing and keep divisor
        // 1.
        if (BytesPerSecond >= Threshold) {
            Speed.Unit = Step;
            Divisor = Threshold;
            break;
        }
    }
    Speed.Value = BytesPerSecond / Divisor;
    Speed.Description = FormatFixed(Speed.Value, DisplayDecimals(Speed.Value)) + " " +
                        TransferUnitName(Speed.Unit);
    return Speed;
}

TBandwidthPreset MakeBandwidth(int Steps, Extended BitsPerSecond) {
    static constexpr std::int64_t StepSizes[2] = {1000, 1024};
    if (Steps < 0 || Steps > 1)
        throw std::out_of_range("Unknown bandwidth step");
    // 64 bits are needed for the products below: 1024^4 is 2^40, too large for a 32-bit integer.
    const std::int64_t K = StepSizes[Steps];
    const struct {
        std::int64_t Threshold;
        TBandwidthUnit Unit;
    } Thresholds[] = {{K * K * K * K, buTbps}, {K * K * K, buGbps}, {K * K, buMbps}, {K, buKbps}};

    TBandwidthPreset Bandwidth;
    Bandwidth.Unit = buBps;
    Extended Divisor = 1;
    for (const auto& T : Thresholds) {
        if (BitsPerSecond >= static_cast<Extended>(T.Threshold)) {
            Bandwidth.Unit = T.Unit;
            Divisor = static_cast<Extended>(T.Threshold);
            break;
        }
    }
    Bandwidth.Value = BitsPerSecond / Divisor;
    Bandwidth.Description = FormatFixed(Bandwidth.Value, DisplayDecimals(Bandwidth.Value)) + " " +
                            BandwidthUnitName(Bandwidth.Unit);
    return Bandwidth;
}

std::string FormatPresetSpeed(Extended Value, TBandwidthUnit Unit) {
    // The value stays in the unit given and is not rescaled; CountDecimals supplies as many places
    // as it needs.
    return FormatFixed(Value, CountDecimals(Value)) + " " + BandwidthUnitName(Unit);
}

TBandwidthPreset SpeedToBandwidth(Extended Value, TTransferUnit Unit, TMultiples Multiples) {
    // MakeBandwidth's steps: 0 for steps of 1000, 1 for steps of 1024.
    const int Steps = Multiples == TMultiples::Decimal ? 0 : 1;
    // Eight bits per byte, then down to the base unit, so the result may land in a higher unit:
    // 125 MB/s in decimal multiples is 1000 * 10^6 bits per second, which becomes 1 Gbps.
    return MakeBandwidth(Steps, (Value * 8) * UnitMultiple(Unit, Multiples));
}

} // namespace zovorad
