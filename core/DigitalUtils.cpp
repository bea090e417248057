#include "core/DigitalUtils.h"

#include "core/TransferUtils.h"

#include <cmath>

namespace zovorad {

std::string FormatByteSize(std::uint64_t Size, std::int8_t Decimals) {
    static const struct {
        int Shift;
        const char* Suffix;
    } Thresholds[] = {{60, " EB"}, {50, " PB"}, {40, " TB"}, {30, " GB"}, {20, " MB"}, {10, " KB"}};

    for (const auto& T : Thresholds) {
        if (Size >= (std::uint64_t{1} << T.Shift)) {
            const Extended V = static_cast<Extended>(Size) / std::ldexp(1.0L, T.Shift);
            const std::string Number =
                Decimals < 0 ? FormatFloat(DecimalsFormat(V), V) : FormatFixed(V, Decimals);
            return Number + T.Suffix;
        }
    }
    return std::to_string(Size) + " B";
}

} // namespace zovorad
