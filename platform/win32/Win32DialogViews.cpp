#include "platform/win32/Win32DialogViews.h"

#include "platform/win32/Win32ModalHost.h"
#include "platform/windows/WindowsVolumes.h"
#include "sizesources/DirectoryDlg.h"
#include "sizesources/RemoteDlg.h"
#include "sizesources/VolumesDlg.h"
#include "speedsources/TimeDlg.h"

#include <shellapi.h>

namespace zovorad {

HICON VolumePicture(const std::string& Key, int Size) {
    const std::wstring Root = DriveRootOf(Key);
    SHFILEINFOW Info{};
    if (Root.empty() ||
        !SHGetFileInfoW(Root.c_str(), 0, &Info, sizeof(Info),
                        SHGFI_ICON | (Size <= 16 ? SHGFI_SMALLICON : SHGFI_LARGEICON))) {
        return nullptr;
    }
    return Info.hIcon;
}

void RegisterSizeDialogViews(TWin32ModalHost& Host) {
    Host.Register<TDirectoryDialog>([](TDirectoryDialog& F) {
        return std::vector<TControl*>{&F.lblDirectory,     &F.edtDirectory, &F.btnBrowse,
                                      &F.chkProcessVolume, &F.lblMask,      &F.edtMask,
                                      &F.btnOk,            &F.btnCancel};
    });
    Host.Register<TVolumesDialog>(
        [](TVolumesDialog& F) {
            return std::vector<TControl*>{&F.cbVolumes, &F.btnRefresh, &F.ListView, &F.btnOk,
                                          &F.btnCancel};
        },
        [](TVolumesDialog& F, TWin32Binder& Binder) {
            Binder.EntryPictures = [&F](int Index, int Size) -> HICON {
                const std::vector<TVolumeRoot>& Drives = F.Drives();
                return Index < static_cast<int>(Drives.size()) ? VolumePicture(Drives[Index].Key, Size)
                                                               : nullptr;
            };
        });
    Host.Register<TRemoteDialog>([](TRemoteDialog& F) {
        return std::vector<TControl*>{&F.lblUrl, &F.edtUrl, &F.btnOk, &F.btnCancel};
    });
}

namespace {

// The period's fields with their labels, in grpTime.
std::vector<TControl*> PeriodControls(TTimeDialog& F) {
    return {&F.lblYears, &F.edtYears, &F.lblMonths,  &F.edtMonths,  &F.lblWeeks,
            &F.edtWeeks, &F.lblDays,  &F.edtDays,    &F.lblHours,   &F.edtHours,
            &F.lblMinutes, &F.edtMinutes, &F.lblSeconds, &F.edtSeconds};
}

} // namespace

void RegisterTimeDialogView(TWin32ModalHost& Host) {
    Host.Register<TTimeDialog>(
        [](TTimeDialog& F) {
            std::vector<TControl*> Controls{&F.lblDataSize, &F.edtDataSize, &F.cbSizeUnit,
                                            &F.chkUseNewSize, &F.grpTime};
            const std::vector<TControl*> Period = PeriodControls(F);
            Controls.insert(Controls.end(), Period.begin(), Period.end());
            Controls.insert(Controls.end(), {&F.btnOk, &F.btnCancel});
            return Controls;
        },
        [](TTimeDialog& F, TWin32Binder& Binder) { Binder.DeclareGroup(F.grpTime, PeriodControls(F)); });
}

} // namespace zovorad
