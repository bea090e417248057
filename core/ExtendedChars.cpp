#include "core/ExtendedChars.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>

namespace zovorad {

namespace {

[[maybe_unused]] bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

[[maybe_unused]] const char* SkipDigits(const char* P, const char* Last) {
    while (P != Last && IsDigit(*P)) {
        ++P;
    }
    return P;
}

} // namespace

std::from_chars_result ExtendedFromChars(const char* First, const char* Last, Extended& Value) {
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAVE_USELOCALE)
    // The span that std::from_chars would read.
    const char* P = First != Last && *First == '-' ? First + 1 : First;
    const char* const Digits = P;
    P = SkipDigits(P, Last);
    const char* Point = nullptr;
    if (P != Last && *P == '.') {
        Point = P;
        P = SkipDigits(P + 1, Last);
    }
    if (P - Digits - (Point ? 1 : 0) == 0) {
        // No digit: "inf", "nan" or no number at all, which need no precision.
        double Plain = 0;
        const std::from_chars_result Result = std::from_chars(First, Last, Plain);
        if (Result.ec == std::errc()) {
            Value = Plain;
        }
        return Result;
    }
    if (P != Last && (*P == 'e' || *P == 'E')) {
        const char* E = P + 1;
        if (E != Last && (*E == '+' || *E == '-')) {
            ++E;
        }
        const char* const ExponentEnd = SkipDigits(E, Last);
        if (ExponentEnd != E) {
            P = ExponentEnd;
        }
    }
    // strtold takes the C runtime's decimal separator.
    std::string Text(First, P);
    if (Point) {
        Text.replace(static_cast<std::size_t>(Point - First), 1, std::localeconv()->decimal_point);
    }
    errno = 0;
    const Extended Read = std::strtold(Text.c_str(), nullptr);
    if (errno == ERANGE) {
        return {P, std::errc::result_out_of_range};
    }
    Value = Read;
    return {P, std::errc()};
#else
    return std::from_chars(First, Last, Value, std::chars_format::general);
#endif
}

} // namespace zovorad
