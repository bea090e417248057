// The data size commands of the main window: the size of a local file, of a
// volume or of a directory tree, put into the size input in bytes.
#include "sizesources/DirectoryDlg.h"
#include "sizesources/FileInfo.h"
#include "sizesources/SizeSources.h"
#include "sizesources/VolumesDlg.h"
#include "window/EstimatorForm.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zovorad {

void TEstimatorForm::miLocalFileClick() {
    if (FServices.SizeSources == nullptr) {
        return;
    }
    std::string FileName;
    if (!FServices.SizeSources->OpenFile(FileName)) {
        return;
    }
    const std::uint64_t Size = FServices.SizeSources->FileSizeOf(FileName);
    if (Size == FileSizeUnreadable) {
        // Taken as a count, the marker would read as 2^64 - 1 bytes: say so
        // instead and keep the size the user had.
        FServices.Boxes.MessageBox("Cannot read the size of '" + FileName + "'.", ApplicationTitle,
                                   TMsgIcon::Error);
        return;
    }
    SetSourceSize(static_cast<Extended>(Size), 1);
}

// Each dialog is freed in every case: the unique_ptr does it when the
// command returns or an error leaves it.

void TEstimatorForm::miVolumeClick() {
    if (FServices.SizeSources == nullptr) {
        return;
    }
    std::unique_ptr<TVolumesDialog> Dialog = FServices.SizeSources->CreateVolumesDialog();
    Dialog->SetMultiples(Multiples());
    if (Dialog->Execute()) {
        SetSourceSize(static_cast<Extended>(Dialog->Size()), Dialog->FileEntries());
    }
}

void TEstimatorForm::miDirectoryClick() {
    if (FServices.SizeSources == nullptr) {
        return;
    }
    std::unique_ptr<TDirectoryDialog> Dialog = FServices.SizeSources->CreateDirectoryDialog();
    Dialog->SetMultiples(Multiples());
    Dialog->edtDirectory.SetText(FDialogChoices.Folder);
    Dialog->edtMask.SetText(FDialogChoices.Mask);
    if (Dialog->Execute()) {
        FDialogChoices.Folder = Dialog->edtDirectory.Text();
        FDialogChoices.Mask = Dialog->edtMask.Text();
        SaveChoices();
        SetSourceSize(static_cast<Extended>(Dialog->Size()), Dialog->Files(),
                      Dialog->FileSizes());
        // The size is taken, but the user must know that it is short.
        if (Dialog->LeftOutFolders() > 0) {
            FServices.Boxes.MessageBox(
                LeftOutFoldersText(Dialog->LeftOutFolders(), Dialog->FirstLeftOut()),
                ApplicationTitle, TMsgIcon::Error);
        }
    }
}

} // namespace zovorad
