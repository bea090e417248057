// What the Windows dialogs show beyond their forms' controls: the shell's
// pictures of the drives in the volume dialog.
#pragma once

#include "platform/win32/Win32Api.h"

#include <string>

namespace zovorad {

class TWin32ModalHost;

// The shell's picture of the drive Key ("C:"), small or large for Size
// pixels; the caller destroys it. nullptr when the shell has none.
HICON VolumePicture(const std::string& Key, int Size);

// The volume dialog's list of drives shows the shell's pictures of them.
void PrepareVolumePictures(TWin32ModalHost& Host);

} // namespace zovorad
