#include "core/NumberTexts.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace zovorad {

namespace {

// Tolerance of CountDecimals: a scaled value this close to a whole number
// needs no further decimal.
constexpr Extended DecimalsTolerance = 1e-10L;

// Significant decimal digits a number text starts from.
constexpr int SignificantDigits = 18;
constexpr int MaxDecimals = 1000;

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

int DisplayDecimals(Extended X) {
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
        return 0;
    if (H >= 1 && H <= 9)
        return 1;
    return 2;
}

bool RoundDigits(std::string& Digits, std::size_t Keep) {
    if (Digits.size() <= Keep) {
        return false;
    }
    bool Up = Digits[Keep] >= '5';
    Digits.resize(Keep);
    if (!Up) {
        return false;
    }
    for (std::size_t I = Keep; I-- > 0;) {
        if (Digits[I] == '9') {
            Digits[I] = '0';
        } else {
            ++Digits[I];
            return false;
        }
    }
    Digits.insert(Digits.begin(), '1');
    return true;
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

    // Half away from zero on the digit string: the first dropped digit decides.
    std::string Kept;
    if (Keep >= 0) {
        const auto KeepCount = static_cast<std::size_t>(Keep);
        Kept = Digits;
        RoundDigits(Kept, KeepCount);
        if (Kept.size() < KeepCount)
            Kept.append(KeepCount - Kept.size(), '0');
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

std::string FormatGrouped(Extended X, const std::string& Separator) {
    const std::string Plain = FormatFixed(X, 0);
    const bool Negative = !Plain.empty() && Plain[0] == '-';
    const std::string Digits = Negative ? Plain.substr(1) : Plain;
    if (Digits.find_first_not_of("0123456789") != std::string::npos)
        return Plain; // "NAN", "INF"
    return (Negative ? "-" : "") + GroupInThrees(Digits, Separator);
}

std::string FormatGroupedCount(std::uint64_t Count, const std::string& Separator) {
    return GroupInThrees(CountText(Count), Separator);
}

std::string CountText(std::uint64_t Count) {
    char Buffer[24];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Count);
    return std::string(Buffer, Result.ptr);
}

} // namespace zovorad
