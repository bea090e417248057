// Text conversions between the models (UTF-8) and Qt.
#pragma once

#include <QString>
#include <string>

namespace zovorad {

// Line breaks of the models' texts (CR LF) become plain line feeds.
QString ToQString(const std::string& Text);
std::string FromQString(const QString& Text);

} // namespace zovorad
