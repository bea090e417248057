#include "core/TransferUtils.h"

#include "core/CalendarPeriod.h"
#include "core/ExtendedChars.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace zovorad {

namespace {

constexpr Extended TwoPow63 = 9223372036854775808.0L;

// Tolerance of CountDecimals: a scaled value this close to a whole number
// needs no further decimal.
constexpr Extended DecimalsTolerance = 1e-10L;

// Breakdown units of EstimateTransfer (365-day year, 30-day month).
constexpr Extended BreakdownYear = 31536000;
constexpr Extended BreakdownMonth = 2592000;
constexpr Extended SecondsPerWeek = 604800;
constexpr Extended SecondsPerDay = 86400;
constexpr Extended SecondsPerHour = 3600;
constexpr Extended SecondsPerMinute = 60;

// How far, relative to it, a transfer time may lie from a whole second and
// still be taken as that second: 16 units in the last place.
constexpr Extended WholeSecondTolerance = 0x1p-59L;

// Significant decimal digits a number text starts from.
constexpr int SignificantDigits = 18;
constexpr int MaxDecimals = 1000;

const std::array<const char*, SizeUnitCount> SizeUnitNames = {"B",  "KB", "MB", "GB",
                                                              "TB", "PB", "EB"};
const std::array<const char*, TransferUnitCount> TransferUnitNames = {"B/s", "KB/s", "MB/s", "GB/s",
                                                                      "TB/s"};
const std::array<const char*, BandwidthUnitCount> BandwidthUnitNames = {"bps", "Kbps", "Mbps",
                                                                        "Gbps", "Tbps"};

// Fractional part, cut towards zero.
Extended Frac(Extended X) {
    return X - std::trunc(X);
}

std::string UnsignedText(std::uint64_t Value) {
    char Buffer[24];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    return std::string(Buffer, Result.ptr);
}

// Breakdown step: takes the largest whole number of units of U seconds that
// fits into R and leaves the rest in R.
std::uint64_t TakeUnits(Extended& R, Extended U) {
    std::int64_t Q = RoundToInt64(R / U);
    if (R - static_cast<Extended>(Q) * U < 0)
        --Q;
    R = R - static_cast<Extended>(Q) * U;
    return static_cast<std::uint64_t>(Q);
}

} // namespace

std::string SizeUnitName(TSizeUnit Unit) {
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

std::int64_t RoundToInt64(Extended X) {
    // rint rounds in the current mode, which the program never leaves:
    // to nearest, ties to even.
    const Extended R = std::rint(X);
    // Also false for NaN; converting an out-of-range value would be undefined.
    if (!(R >= -TwoPow63 && R < TwoPow63))
        throw ERangeError();
    return static_cast<std::int64_t>(R);
}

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

Extended SnapToWholeSecond(Extended T) {
    // A time within a few units in the last place of a whole second is that
    // second: dividing a size by a speed that was itself computed from that
    // size and a whole number of seconds gives the seconds back only to the
    // last bit, and a time one bit short of a day must not read 23 hours,
    // 59 minutes and 60 seconds.
    const Extended WholeSeconds = std::rint(T);
    if (std::fabs(T - WholeSeconds) <= WholeSeconds * WholeSecondTolerance)
        return WholeSeconds;
    return T;
}

TTransferPeriod BreakDownPeriod(Extended T, bool ShortFormat) {
    TTransferPeriod P;
    P.TotalSeconds = T;
    Extended R = T;
    if (!(T > 0)) {
        P.Seconds = T;
        return P;
    }

    if (!ShortFormat) {
        P.Years = TakeUnits(R, BreakdownYear);
        P.Months = TakeUnits(R, BreakdownMonth);
        P.Weeks = TakeUnits(R, SecondsPerWeek);
    }
    P.Days = TakeUnits(R, SecondsPerDay);
    P.Hours = TakeUnits(R, SecondsPerHour);
    P.Minutes = TakeUnits(R, SecondsPerMinute);

    // Hundredths of a second, without carry into the minutes: 59.995 s or
    // more reads 60.00.
    P.Seconds = static_cast<Extended>(RoundToInt64(R * 100)) / 100;
    P.Milliseconds = static_cast<std::uint16_t>(RoundToInt64(Frac(P.Seconds) * 1000));
    return P;
}

int CountDecimals(Extended X) {
    Extended A = std::trunc(X);
    int Count = 0;
    while (Frac(X) != 0 && X - A > DecimalsTolerance) {
        X = X * 10;
        A = std::trunc(X + DecimalsTolerance);
        ++Count;
    }
    return Count;
}

std::string DecimalsFormat(Extended X) {
    const Extended F = Frac(X);
    // The division undoes the multiplication only approximately; the order of
    // the three operations decides values such as 2.1, whose fraction lies just
    // below 0.1.
    std::int64_t H = RoundToInt64(((F * 100) / 100) * 100);
    if (F < 0.1L)
        H = H * 10;
    if (RoundToInt64(F * 100) % 10 == 0)
        H = H / 10;
    if (H == 0)
        return "%.0f";
    if (H >= 1 && H <= 9)
        return "%.1f";
    return "%.2f";
}

std::string PreciseFormat(Extended X) {
    return "%." + UnsignedText(CountDecimals(X)) + "f";
}

std::string FormatFixed(Extended X, int Decimals) {
    // Decimals past MaxDecimals would only append zeros to 18 digits.
    if (Decimals < 0 || Decimals > MaxDecimals)
        throw std::invalid_argument("Number of decimals out of range");
    if (std::isnan(X))
        return "NAN";
    if (std::isinf(X))
        return X < 0 ? "-INF" : "INF";

    // 18 significant digits, ties to even; the digits of to_chars never depend
    // on the locale.
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, X,
                                      std::chars_format::scientific, SignificantDigits - 1);
    if (Result.ec != std::errc())
        throw std::runtime_error("Number text too long");
    const char* P = Buffer;
    const bool Negative = *P == '-';
    if (Negative)
        ++P;
    const char* E = std::find(P, static_cast<const char*>(Result.ptr), 'e');
    std::string Digits(1, P[0]);
    Digits.append(P + 2, E); // skip the point
    const char* ExponentText = E + 1;
    if (*ExponentText == '+')
        ++ExponentText;
    int Exponent = 0;
    std::from_chars(ExponentText, Result.ptr, Exponent);

    // Digits d1 d2 ... d18 stand for 0.d1d2...d18 x 10^IntegerDigits.
    const int IntegerDigits = Exponent + 1;
    const long Keep = static_cast<long>(IntegerDigits) + Decimals;

    std::string Kept;
    if (Keep > 0) {
        if (Keep <= static_cast<long>(Digits.size()))
            Kept = Digits.substr(0, static_cast<std::size_t>(Keep));
        else
            Kept = Digits + std::string(static_cast<std::size_t>(Keep) - Digits.size(), '0');
    }
    // Half away from zero on the digit string: the first dropped digit decides.
    if (Keep >= 0 && Keep < static_cast<long>(Digits.size()) &&
        Digits[static_cast<std::size_t>(Keep)] >= '5') {
        std::size_t I = Kept.size();
        bool Carry = true;
        while (Carry && I > 0) {
            --I;
            if (Kept[I] == '9') {
                Kept[I] = '0';
            } else {
                ++Kept[I];
                Carry = false;
            }
        }
        if (Carry)
            Kept.insert(Kept.begin(), '1');
    }

    // Kept now holds the value times 10^Decimals as a whole number.
    const std::size_t Width = static_cast<std::size_t>(Decimals) + 1;
    if (Kept.size() < Width)
        Kept.insert(0, Width - Kept.size(), '0');
    // Drop leading zeros of the whole part (a zero value keeps one).
    std::size_t Leading = 0;
    while (Kept.size() - Leading > Width && Kept[Leading] == '0')
        ++Leading;
    Kept.erase(0, Leading);

    std::string Text;
    // A value that rounds to zero reads without a sign ("0.00", not "-0.00").
    if (Negative && Kept.find_first_not_of('0') != std::string::npos)
        Text = "-";
    const std::size_t WholeDigits = Kept.size() - static_cast<std::size_t>(Decimals);
    Text.append(Kept, 0, WholeDigits);
    if (Decimals > 0) {
        Text += '.';
        Text.append(Kept, WholeDigits, std::string::npos);
    }
    return Text;
}

std::string FormatFloat(const std::string& Format, Extended X) {
    // Only the fixed-point shape "%.Nf" is ever used.
    int Decimals = -1;
    if (Format.size() >= 4 && Format.compare(0, 2, "%.") == 0 && Format.back() == 'f') {
        const char* First = Format.data() + 2;
        const char* Last = Format.data() + Format.size() - 1;
        int Value = 0;
        const auto Result = std::from_chars(First, Last, Value);
        if (Result.ec == std::errc() && Result.ptr == Last && Value >= 0)
            Decimals = Value;
    }
    if (Decimals < 0)
        throw std::invalid_argument("Format '" + Format +
                                    "' invalid or incompatible with argument");
    return FormatFixed(X, Decimals);
}

namespace {

// Digits grouped in threes from the right.
std::string GroupInThrees(const std::string& Digits, const std::string& Separator) {
    std::string Text;
    for (std::size_t I = 0; I < Digits.size(); ++I) {
        if (I > 0 && (Digits.size() - I) % 3 == 0)
            Text += Separator;
        Text += Digits[I];
    }
    return Text;
}

} // namespace

std::string FormatGrouped(Extended X, const std::string& Separator) {
    const std::string Plain = FormatFixed(X, 0);
    const bool Negative = !Plain.empty() && Plain[0] == '-';
    const std::string Digits = Negative ? Plain.substr(1) : Plain;
    if (Digits.find_first_not_of("0123456789") != std::string::npos)
        return Plain; // "NAN", "INF"
    return (Negative ? "-" : "") + GroupInThrees(Digits, Separator);
}

std::string FormatGroupedCount(std::uint64_t Count, const std::string& Separator) {
    return GroupInThrees(UnsignedText(Count), Separator);
}

TTransferSpeed MakeTransferSpeed(Extended BytesPerSecond, TMultiples Multiples) {
    static constexpr TTransferUnit Steps[] = {tuTBps, tuGBps, tuMBps, tuKBps};

    TTransferSpeed Speed;
    Speed.Unit = tuBps;
    Extended Divisor = 1;
    for (const TTransferUnit Step : Steps) {
        const Extended Threshold = UnitMultiple(Step, Multiples);
        if (BytesPerSecond >= Threshold) {
            Speed.Unit = Step;
            Divisor = Threshold;
            break;
        }
    }
    Speed.Value = BytesPerSecond / Divisor;
    Speed.Description =
        FormatFloat(DecimalsFormat(Speed.Value), Speed.Value) + " " + TransferUnitName(Speed.Unit);
    return Speed;
}

TBandwidthPreset MakeBandwidth(int Steps, Extended BitsPerSecond) {
    static constexpr std::int64_t StepSizes[2] = {1000, 1024};
    if (Steps < 0 || Steps > 1)
        throw std::out_of_range("Unknown bandwidth step");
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
    Bandwidth.Description = FormatFloat(DecimalsFormat(Bandwidth.Value), Bandwidth.Value) + " " +
                            BandwidthUnitName(Bandwidth.Unit);
    return Bandwidth;
}

std::string FormatPresetSpeed(Extended Value, TBandwidthUnit Unit) {
    return FormatFloat(PreciseFormat(Value), Value) + " " + BandwidthUnitName(Unit);
}

namespace {

// The breakdown units of EstimateTransfer in whole seconds, from the largest.
constexpr std::uint64_t WholeUnitSeconds[] = {
    static_cast<std::uint64_t>(BreakdownYear),  static_cast<std::uint64_t>(BreakdownMonth),
    static_cast<std::uint64_t>(SecondsPerWeek), static_cast<std::uint64_t>(SecondsPerDay),
    static_cast<std::uint64_t>(SecondsPerHour), static_cast<std::uint64_t>(SecondsPerMinute)};

// Adds Minutes whole minutes to the breakdown and breaks its units down
// again below the largest unit of the form (years in the long form, days in
// the short one), so that no unit reaches the next: 59 minutes and one more
// are 1 hour. False, with P unchanged, when the largest unit would overflow.
bool AddMinutes(TTransferPeriod& P, std::uint64_t Minutes, bool LongForm) {
    std::uint64_t* Counts[] = {&P.Years, &P.Months, &P.Weeks, &P.Days, &P.Hours, &P.Minutes};
    const std::size_t Top = LongForm ? 0 : 3;
    std::uint64_t Rest = 0;
    bool Overflow = __builtin_mul_overflow(Minutes, 60, &Rest);
    for (std::size_t I = Top + 1; I < std::size(Counts); ++I) {
        std::uint64_t Seconds = 0;
        Overflow = Overflow || __builtin_mul_overflow(*Counts[I], WholeUnitSeconds[I], &Seconds) ||
                   __builtin_add_overflow(Rest, Seconds, &Rest);
    }
    std::uint64_t TopCount = 0;
    if (Overflow || __builtin_add_overflow(*Counts[Top], Rest / WholeUnitSeconds[Top], &TopCount))
        return false;
    *Counts[Top] = TopCount;
    Rest %= WholeUnitSeconds[Top];
    for (std::size_t I = Top + 1; I < std::size(Counts); ++I) {
        *Counts[I] = Rest / WholeUnitSeconds[I];
        Rest %= WholeUnitSeconds[I];
    }
    return true;
}

} // namespace

std::string FormatDuration(const TTransferPeriod& Period, bool RoundSeconds) {
    // The seconds as they will be shown. When they reach a full minute (60
    // after rounding to whole seconds, 60.00 with hundredths), the whole
    // units plus that minute are broken down again: 59 minutes, 60 seconds
    // read 1 hour.
    TTransferPeriod P = Period;
    Extended S = P.Seconds;
    if (RoundSeconds && S != 0)
        S = static_cast<Extended>(RoundToInt64(S));
    std::string SecondsText = S != 0 ? FormatFloat(DecimalsFormat(S), S) : std::string();
    Extended Shown = 0;
    ExtendedFromChars(SecondsText.data(), SecondsText.data() + SecondsText.size(), Shown);
    if (Shown >= 60) {
        const bool LongForm = RoundSeconds || P.Years != 0 || P.Months != 0 || P.Weeks != 0;
        const Extended FullMinutes = std::floor(Shown / 60);
        if (FullMinutes < TwoPow63 &&
            AddMinutes(P, static_cast<std::uint64_t>(FullMinutes), LongForm)) {
            S = Shown - FullMinutes * 60;
            SecondsText = S != 0 ? FormatFloat(DecimalsFormat(S), S) : std::string();
        }
    }

    std::string Text;
    const auto AddPart = [&Text](const std::string& Part) {
        if (!Text.empty())
            Text += ", ";
        Text += Part;
    };
    const auto AddCount = [&AddPart](std::uint64_t Count, const char* Singular,
                                     const char* Plural) {
        if (Count != 0)
            AddPart(UnsignedText(Count) + " " + (Count == 1 ? Singular : Plural));
    };
    AddCount(P.Years, "year", "years");
    AddCount(P.Months, "month", "months");
    AddCount(P.Weeks, "week", "weeks");
    AddCount(P.Days, "day", "days");
    AddCount(P.Hours, "hour", "hours");
    AddCount(P.Minutes, "minute", "minutes");
    if (S != 0)
        AddPart(SecondsText + " " + (S == 1 ? "second" : "seconds"));
    return Text;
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

TBandwidthPreset SpeedToBandwidth(Extended Value, TTransferUnit Unit, TMultiples Multiples) {
    // MakeBandwidth's steps: 0 for steps of 1000, 1 for steps of 1024.
    const int Steps = Multiples == TMultiples::Decimal ? 0 : 1;
    return MakeBandwidth(Steps, (Value * 8) * UnitMultiple(Unit, Multiples));
}

} // namespace zovorad
