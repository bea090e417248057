/*
 * Gives the entries of the volumes dialog's list the shell's own drive icons, fetched when the
 * binder asks for them.
 */
#include "platform/win32/Win32DialogViews.h"

#include "platform/win32/Win32ModalHost.h"
#include "platform/windows/WindowsVolumes.h"
#include "sizesources/VolumesDlg.h"

#include <shellapi.h>

namespace zovorad {

HICON VolumePicture(const std::string& Key, int Size) {
    const std::wstring Root = DriveRootOf(Key);
    SHFILEINFOW Info{};
    // Size 16 takes the small icon, 17 already the large one; the result is not scaled to Size.
    if (Root.empty() ||
        !SHGetFileInfoW(Root.c_str(), 0, &Info, sizeof(Info),
                        SHGFI_ICON | (Size <= 16 ? SHGFI_SMALLICON : SHGFI_LARGEICON))) {
        return nullptr;
    }
    return Info.hIcon;
}

void PrepareVolumePictures(TWin32ModalHost& Host) {
    Host.Prepare<TVolumesDialog>([](TVolumesDialog& F, TWin32Binder& Binder) {
        // Reads F's drives at each call, so F must outlive this function.
        Binder.EntryPictures = [&F](int Index, int Size) -> HICON {
            const std::vector<TVolumeRoot>& Drives = F.Drives();
            return Index < static_cast<int>(Drives.size()) ? VolumePicture(Drives[Index].Key, Size)
                                                           : nullptr;
        };
    });
}

} // namespace zovorad
