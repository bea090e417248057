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
    // The locale's short time format.
    std::string TimeText(const TLocalTime& Time) override;
    // The locale's long date format.
    std::string DateText(const TLocalTime& Time) override;

private:
    QLocale FLocale;
    QTimeZone FZone;
};

} // namespace zovorad
