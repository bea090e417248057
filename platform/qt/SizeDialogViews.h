// The views of the size dialogs: the directory, volume and remote file
// dialogs as Qt widgets, laid out after the places of their controls
// and grown with the desktop's font.
#pragma once

#include <QIcon>
#include <string>

namespace zovorad {

class TQtModalHost;

// Registers the views of TDirectoryDialog, TVolumesDialog and TRemoteDialog.
void RegisterSizeDialogViews(TQtModalHost& Host);

// The picture of a volume by its desktop icon name ("drive-harddisk",
// "network-server", ...): the icon theme's, or the style's drive icon of
// that kind when the theme has none.
QIcon VolumePictureIcon(const std::string& Name);

} // namespace zovorad
