/*
 * Converts text both ways; CR LF becomes LF towards Qt and is not restored on return.
 */
#include "platform/qt/QtText.h"

namespace zovorad {

QString ToQString(const std::string& Text) {
    QString Result = QString::fromStdString(Text);
    Result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return Result;
}

std::string FromQString(const QString& Text) {
    return Text.toStdString();
}

} // namespace zovorad
