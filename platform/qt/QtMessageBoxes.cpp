#include "platform/qt/QtMessageBoxes.h"

#include "platform/qt/QtControls.h"
#include "platform/qt/QtPictures.h"
#include "platform/qt/QtViewKit.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace zovorad {

void TQtMessageBoxes::MessageBox(const std::string& Text, const std::string& Caption,
                                 TMsgIcon Icon) {
    QMessageBox Box(Icon == TMsgIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    ToQString(Caption), ToQString(Text), QMessageBox::Ok, FrontWindow());
    Box.setTextFormat(Qt::PlainText);
    Box.button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
    Box.exec();
}

void TQtMessageBoxes::ShowInformation(const std::string& Title, const std::string& Message,
                                      const std::string& ButtonCaption) {
    QMessageBox Box(QMessageBox::Information, ToQString(Title), ToQString(Message), QMessageBox::Ok,
                    FrontWindow());
    Box.setTextFormat(Qt::PlainText);
    // The application's own picture in place of the information sign, at
    // the size the style gives message box icons.
    const int Size = Box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &Box);
    Box.setIconPixmap(ApplicationIcon().pixmap(QSize(Size, Size), Box.devicePixelRatioF()));
    Box.button(QMessageBox::Ok)->setText(ToQString(ButtonCaption));
    Box.exec();
}

TLocaleSeparators SystemLocaleSeparators() {
    // The default locale is the system's unless the program sets another.
    const QLocale Locale;
    TLocaleSeparators Result;
    Result.Decimal = Locale.decimalPoint().toStdString();
    Result.Thousands = Locale.groupSeparator().toStdString();
    return Result;
}

} // namespace zovorad
