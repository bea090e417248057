// A transfer period from its breakdown, for the tables of the core tests.
#pragma once

#include "core/Durations.h"

namespace zovorad::test {

inline TTransferPeriod Period(std::uint64_t Years, std::uint64_t Months, std::uint64_t Weeks,
                              std::uint64_t Days, std::uint64_t Hours, std::uint64_t Minutes,
                              Extended Seconds) {
    TTransferPeriod P;
    P.Years = Years;
    P.Months = Months;
    P.Weeks = Weeks;
    P.Days = Days;
    P.Hours = Hours;
    P.Minutes = Minutes;
    P.Seconds = Seconds;
    return P;
}

} // namespace zovorad::test
