// The source commands of the main window live with their sources; a build
// without a source gets its commands as no-ops, so that the window links and
// its menu items do nothing.
#include "window/MainFrm.h"

namespace zovorad {

#ifndef ZOVORAD_HAVE_SIZE_COMMANDS
void TMainForm::miLocalFileClick() {}
void TMainForm::miVolumeClick() {}
void TMainForm::miDirectoryClick() {}
#endif

#ifndef ZOVORAD_HAVE_REMOTE_COMMAND
void TMainForm::miRemoteFileClick() {}
#endif

#ifndef ZOVORAD_HAVE_SPEED_COMMANDS
void TMainForm::miPresetsClick() {}
void TMainForm::miAdaptersClick() {}
void TMainForm::miTimetoSpeedClick() {}
#endif

} // namespace zovorad
