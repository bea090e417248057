// The remembered choices in the user's standard configuration file, through
// QSettings under the program's organisation and application names.
#pragma once

#include "window/Settings.h"

#include <QString>

namespace zovorad {

// The organisation under which the program keeps its configuration.
inline constexpr const char* OrganisationName = "Dazuvi";

class TQtSettings : public ISettings {
public:
    // A store that never reads or writes a file until asked to.
    TQtSettings() = default;

    // A file that cannot be read, or that holds something other than the
    // choices, gives every default; nothing is reported. A configuration
    // file that is no regular file (a FIFO, a folder) is never opened: it
    // gives every default, and Save leaves it as it is.
    TChoices Load() override;
    // Writes every choice; a file that cannot be written keeps nothing.
    void Save(const TChoices& Choices) override;

    // The configuration file, such as ~/.config/Dazuvi/Zovorad.conf.
    static QString FileName();
};

} // namespace zovorad
