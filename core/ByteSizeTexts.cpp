#include "core/ByteSizeTexts.h"

#include "core/NumberTexts.h"

namespace zovorad {

std::string FormatByteSize(std::uint64_t Size, std::int8_t Decimals, TMultiples Multiples) {
    static const struct {
        TSizeUnit Unit;
        const char* Suffix;
    } Thresholds[] = {{suExabytes, " EB"},  {suPetabytes, " PB"}, {suTerabytes, " TB"},
                      {suGigabytes, " GB"}, {suMegabytes, " MB"}, {suKilobytes, " KB"}};

    for (const auto& T : Thresholds) {
        // Every threshold is a whole number below 2^64, exact in both types.
        const Extended Threshold = UnitMultiple(T.Unit, Multiples);
        if (Size >= static_cast<std::uint64_t>(Threshold)) {
            const Extended V = static_cast<Extended>(Size) / Threshold;
            return FormatFixed(V, Decimals < 0 ? DisplayDecimals(V) : Decimals) + T.Suffix;
        }
    }
    return std::to_string(Size) + " B";
}

} // namespace zovorad
