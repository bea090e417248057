#include "platform/qt/QtCalendar.h"

#include <QDateTime>

namespace zovorad {

std::int64_t TQtClock::Now() {
    return QDateTime::currentSecsSinceEpoch();
}

TQtLocalCalendar::TQtLocalCalendar(const QLocale& Locale, const QTimeZone& Zone)
    : FLocale(Locale), FZone(Zone) {}

TLocalTime TQtLocalCalendar::ToLocal(std::int64_t Instant) {
    const QDateTime Local = QDateTime::fromSecsSinceEpoch(Instant, FZone);
    const QDate Date = Local.date();
    const QTime Time = Local.time();
    return {Date.year(), Date.month(), Date.day(), Time.hour(), Time.minute(), Time.second()};
}

std::string TQtLocalCalendar::TimeText(const TLocalTime& Time) {
    return FLocale.toString(QTime(Time.Hour, Time.Minute), QLocale::ShortFormat).toStdString();
}

std::string TQtLocalCalendar::DateText(const TLocalTime& Time) {
    return FLocale.toString(QDate(Time.Year, Time.Month, Time.Day), QLocale::LongFormat)
        .toStdString();
}

} // namespace zovorad
