/*
 * Reads the system clock in whole seconds since the epoch, and turns such instants into local date
 * and time fields for a given zone.
 */
#include "platform/qt/QtCalendar.h"

#include <QDateTime>

namespace zovorad {

std::int64_t TQtClock::Now() {
    return QDateTime::currentSecsSinceEpoch();
}

TQtLocalCalendar::TQtLocalCalendar(const QLocale& Locale, const QTimeZone& Zone)
    : FLocale(Locale), FZone(Zone) {}

TLocalTime TQtLocalCalendar::ToLocal(std::int64_t Instant) {
    // The zone's offset at that instant applies, daylight saving included: at UTC+1, instant 0
    // becomes 01:00:00 on 1 January 1970.
    const QDateTime Local = QDateTime::fromSecsSinceEpoch(Instant, FZone);
    const QDate Date = Local.date();
    const QTime Time = Local.time();
    return {Date.year(), Date.month(), Date.day(), Time.hour(), Time.minute(), Time.second()};
}

TDateHabits TQtLocalCalendar::Habits() {
    return DateHabitsOf(FLocale.dateFormat(QLocale::LongFormat).toStdString(),
                        FLocale.timeFormat(QLocale::ShortFormat).toStdString());
}

} // namespace zovorad
