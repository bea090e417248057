// The system clock, and the user's time zone and locale for the arrival
// time of a transfer.
#pragma once

#include "window/ArrivalTime.h"

#include <QLocale>
#include <QTimeZone>

namespace zovorad {

class TQtClock : public IClock {
public:
    std::int64_t Now() override;
};

class TQtLocalCalendar : public ILocalCalendar {
public:
    // The user's locale and time zone unless others are given.
    explicit TQtLocalCalendar(const QLocale& Locale = QLocale(),
                              const QTimeZone& Zone = QTimeZone::systemTimeZone());

    TLocalTime ToLocal(std::int64_t Instant) override;
    // From the locale's long date format and short time format.
    TDateHabits Habits() override;

private:
    QLocale FLocale;
    QTimeZone FZone;
};

} // namespace zovorad
