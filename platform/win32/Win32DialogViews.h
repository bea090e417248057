// The views of the size dialogs (directory, volume, remote file) and of
// the transfer time dialog: the controls that each Windows dialog shows, in
// their focus order.
#pragma once

#include "platform/win32/Win32Api.h"

#include <string>

namespace zovorad {

class TWin32ModalHost;

// The shell's picture of the drive Key ("C:"), small or large for Size
// pixels; the caller destroys it. nullptr when the shell has none.
HICON VolumePicture(const std::string& Key, int Size);

// Registers the views of TDirectoryDialog, TVolumesDialog and TRemoteDialog.
void RegisterSizeDialogViews(TWin32ModalHost& Host);
// Registers the view of TTimeDialog: its time fields in a group box.
void RegisterTimeDialogView(TWin32ModalHost& Host);

} // namespace zovorad
