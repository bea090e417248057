// A period typed as counts of calendar units, as the transfer time dialog
// takes it: the calendar's mean (tropical) year of 31556926 seconds and one
// twelfth of it, 2629743.83 seconds, as the month. The ETA's breakdown counts
// 365-day years and 30-day months instead; the two differ on purpose, since
// a time typed in months or years means the calendar's.
#pragma once

#include "core/Numeric.h"

namespace zovorad {

// Every count may have a fraction, which counts exactly: half an hour is
// 1800 seconds, 1.5 days 129600.
struct TCalendarPeriod {
    Extended Years = 0;
    Extended Months = 0;
    Extended Weeks = 0;
    Extended Days = 0;
    Extended Hours = 0;
    Extended Minutes = 0;
    Extended Seconds = 0;
};

// The period in seconds, unrounded; infinite or beyond the 64-bit range for
// counts that large (callers that need a whole number of seconds check it).
Extended CalendarSeconds(const TCalendarPeriod& Period);

} // namespace zovorad
