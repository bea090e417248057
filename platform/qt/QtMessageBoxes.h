// Message boxes and locale facts for the window models, from Qt.
#pragma once

#include "forms/Controls.h"

namespace zovorad {

// Modal QMessageBox dialogs over the window that is active at the time.
class TQtMessageBoxes : public IMessageBoxes {
public:
    // A box with one OK button, the error or information icon.
    void MessageBox(const std::string& Text, const std::string& Caption, TMsgIcon Icon) override;
    // An information box that shows the application's icon and one button
    // captioned ButtonCaption.
    void ShowInformation(const std::string& Title, const std::string& Message,
                         const std::string& ButtonCaption) override;
};

// The decimal and thousands separators of the user's locale (QLocale's
// default, which is the system's), as UTF-8: they may be more than one byte (a
// non-breaking space, for example).
TLocaleSeparators SystemLocaleSeparators();

} // namespace zovorad
