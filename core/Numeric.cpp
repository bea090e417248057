#include "core/Numeric.h"

namespace zovorad {

std::int64_t RoundToInt64(Extended X) {
    // rint rounds in the current mode, which the program never leaves:
    // to nearest, ties to even.
    const Extended R = std::rint(X);
    // Also false for NaN; converting an out-of-range value would be undefined.
    if (!(R >= -TwoPow63 && R < TwoPow63))
        throw ERangeError();
    return static_cast<std::int64_t>(R);
}

} // namespace zovorad
